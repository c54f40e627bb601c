#include "gatstubs/cape_exceptions.h"

#include <string>

#include "safetext/safe_text.h"

namespace gat {
namespace {
// The members come from the component: each prints on its own line, escaped and
// bounded, so the printed form keeps its fourteen lines.
std::string shown(const CORBA_String_var& member) {
  return safetext::line(member.in() != nullptr ? member.in() : "");
}
}  // namespace

void CapeExceptionBody::_marshal(ORBostream& out) const {
  out << minus << completed << interfaceName.in() << methodName.in() << description.in() << helpFile.in();
}

void CapeExceptionBody::_unmarshal(ORBistream& in) {
  in >> minus >> completed >> interfaceName >> methodName >> description >> helpFile;
}

void CapeExceptionBody::_print(ORBostream& out) const {
  out << std::string("EXCEPTION ") + _name() + " {" << endl;
  out << "\tminus:" << endl << minus << endl;
  out << "\tcompleted:" << endl << completed << endl;
  out << "\tinterfaceName:" << endl << shown(interfaceName) << endl;
  out << "\tmethodName:" << endl << shown(methodName) << endl;
  out << "\tdescription:" << endl << shown(description) << endl;
  out << "\thelpFile:" << endl << shown(helpFile) << endl;
  out << "}" << endl;
}
}  // namespace gat
