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
//     reply->read_to_end();  // the answer counts once all of the reply has arrived
//   }
#pragma once

#include "orb/objects/marshal_buffers.h"
#include "orb/objects/object.h"
#include "orb/objects/options.h"
#include "orb/objects/orb.h"
#include "orb/objects/request_timeout.h"
#include "orb/objects/typeinfo.h"
#include "orb/wire/any.h"
#include "orb/wire/cdr.h"
#include "orb/wire/exceptions.h"
#include "orb/wire/strings.h"
#include "orb/wire/types.h"
