// Values of the GAT contract as the test peer reads them from a script and records
// them from a request, both as text tokens:
//   long / unsigned long (CapeTriState): decimal;   double: anything strtod reads,
//   recorded as %.17g so every one of its eight bytes is kept;   boolean: 0 or 1;
//   string: "quoted" (no escapes);   reference: @<object name> or nil;
//   LongSeq: the count, then the elements;   CapeReportLine: number state "text";
//   CapeParameterInfoSeq: the count, then per element "name" "description" and six
//   doubles;   CAPE exception: minus completed and four "quoted" strings.
// Structures and exceptions are built from TypeCodes that carry CapeTriState as an
// unsigned long, which is its wire form, so out-of-range values go out as sent.
#pragma once

#include <omniORB4/CORBA.h>
#include <omniORB4/dynAny.h>

#include <functional>
#include <string>
#include <vector>

#include "signatures.h"

namespace peer {
std::vector<std::string> split_tokens(const std::string& line);

class TokenReader {
 public:
  explicit TokenReader(std::vector<std::string> tokens) : tokens_(std::move(tokens)) {}
  const std::string& next();
  bool empty() const { return position_ == tokens_.size(); }

 private:
  std::vector<std::string> tokens_;
  std::size_t position_ = 0;
};

class WireValues {
 public:
  using ObjectNamed = std::function<CORBA::Object_ptr(const std::string&)>;  // borrowed; throws when unknown
  using NameOf = std::function<std::string(CORBA::Object_ptr)>;

  WireValues(CORBA::ORB_ptr orb, ObjectNamed object_named, NameOf name_of);

  // Borrowed; null for Wire::Void.
  CORBA::TypeCode_ptr type_code(Wire wire) const;
  CORBA::TypeCode_ptr exception_type_code(const std::string& exception_name);

  CORBA::Any build(CORBA::TypeCode_ptr type, TokenReader& tokens) const;
  // A received in argument as a token.
  std::string describe(const CORBA::Any& value) const;

 private:
  void fill(DynamicAny::DynAny_ptr target, TokenReader& tokens) const;

  CORBA::ORB_var orb_;
  DynamicAny::DynAnyFactory_var factory_;
  ObjectNamed object_named_;
  NameOf name_of_;
  CORBA::TypeCode_var report_line_;
  std::vector<std::pair<std::string, CORBA::TypeCode_var>> exceptions_;
};
}  // namespace peer
