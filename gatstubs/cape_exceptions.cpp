#include "gatstubs/cape_exceptions.h"

#include <string>

namespace gat {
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
  out << "\tinterfaceName:" << endl << interfaceName.in() << endl;
  out << "\tmethodName:" << endl << methodName.in() << endl;
  out << "\tdescription:" << endl << description.in() << endl;
  out << "\thelpFile:" << endl << helpFile.in() << endl;
  out << "}" << endl;
}
}  // namespace gat
