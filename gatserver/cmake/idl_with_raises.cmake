# Writes a copy of the GAT contract in which every operation lists the six CAPE
# exceptions in a raises clause. The contract itself declares none, yet a component
# may raise any of them from any operation; omniORB turns a user exception that an
# operation does not declare into CORBA::UNKNOWN, on both sides. Raises clauses do
# not change how requests and replies look on the wire, so stubs made from the copy
# talk to every peer of the original contract.
#
# cmake -DIN=<gat.idl> -DOUT=<copy> -P idl_with_raises.cmake
file(READ ${IN} text)
set(raises "raises (CapeBAD_INV_ORDER, CapeBAD_PARAM, CapeIMP_LIMIT, CapeNO_IMPLEMENT, CapeNO_CONVERGE, CapeUNKNOWN)")
# Every operation declaration, and nothing else in the contract, closes with ");".
string(REGEX REPLACE "\\)[ \t\r\n]*;" ") ${raises};" text "${text}")
file(WRITE ${OUT}.tmp "${text}")
file(RENAME ${OUT}.tmp ${OUT})
