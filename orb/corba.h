// The ORB layer's public interface: include this one header.
//
//   int main(int argc, char** argv) {
//     CORBA_ORB* orb = CORBA::ORB_init(argc, argv, nullptr, std::cout, std::clog, std::cerr);
//     CORBA_Object_var obj = orb->string_to_object("corbaloc::127.0.0.1:2809/Thing");
//     CORBA_MarshalOutBuffer_var request = obj->_create_request("ping", 1, CORBA::hash("ping"));
//     *request << CORBA_Long(42);
//     CORBA_MarshalInBuffer_var reply = obj->_invoke(request);
//     CORBA_Long answer;
//     *reply >> answer;
//   }
#pragma once

#include "orb/any.h"
#include "orb/cdr.h"
#include "orb/exceptions.h"
#include "orb/object.h"
#include "orb/options.h"
#include "orb/orb.h"
#include "orb/strings.h"
#include "orb/typeinfo.h"
#include "orb/types.h"
