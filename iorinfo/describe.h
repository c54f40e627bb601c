// iorinfo's reading of one reference text: every form the ORB takes ("IOR:",
// "corbaloc:", "corbaname:"), parsed by orbcore's own parsers, so that iorinfo
// refuses exactly what the ORB refuses and says why in the ORB's words.
//
//   Node report = iorinfo::describe_reference("corbaloc::[::1]:2809/NameService");
//   iorinfo::render_text(report, std::cout);
#pragma once

#include <stdexcept>
#include <string_view>

#include "iorinfo/node.h"
#include "orb/wire/ior.h"

namespace iorinfo {

// A reference the ORB would refuse; what() names what is wrong and where (the
// offset, in the text or in the part of the IOR named).
class BadReference : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws BadReference. Surrounding white space is ignored.
Node describe_reference(std::string_view text);

Node describe_ior(const orb::Ior& ior);

}  // namespace iorinfo
