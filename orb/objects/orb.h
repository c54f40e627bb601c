// ORB start-up and the ORB object.
#pragma once

#include <iosfwd>
#include <memory>

#include "orb/objects/environment.h"
#include "orb/objects/object.h"
#include "orb/objects/options.h"

class CORBA_ORB {
 public:
  CORBA_ORB(orb::Options options, std::ostream& out, std::ostream& log, std::ostream& err);
  ~CORBA_ORB();
  CORBA_ORB(const CORBA_ORB&) = delete;
  CORBA_ORB& operator=(const CORBA_ORB&) = delete;

  // "IOR:...", "corbaloc:iiop:...", "corbaloc::...", "corbaloc:rir:...",
  // "corbaname:..." (resolved through the naming service). The nil IOR gives null.
  // A malformed text raises CORBA_BAD_PARAM naming what is wrong. Caller owns the result.
  CORBA_Object* string_to_object(const char* text);
  // "IOR:" and the hex of the reference; the caller frees it with CORBA::string_free.
  char* object_to_string(const CORBA_Object* obj);
  // A reference given with -ORBInitRef (or NameService's default corbaloc); null
  // when unknown... raises CORBA_BAD_PARAM naming `identifier` when not configured.
  CORBA_Object* resolve_initial_references(const char* identifier);

  const orb::Options& options() const { return environment_->options; }
  // Shared by every reference this ORB makes.
  const std::shared_ptr<const orb::Environment>& environment() const { return environment_; }
  std::ostream& out() const { return out_; }
  std::ostream& log() const { return log_; }
  std::ostream& err() const { return err_; }

  // The ORB of this process: the one ORB_init made, or one with default options on
  // standard streams when nothing has called ORB_init yet.
  static CORBA_ORB& instance();

 private:
  std::shared_ptr<const orb::Environment> environment_;
  std::ostream& out_;
  std::ostream& log_;
  std::ostream& err_;
};

using CORBA_ORB_ptr = CORBA_ORB*;

namespace CORBA {
// Takes the -ORB options out of the command line (argc updated), keeps the three
// streams (results, buffered log, unbuffered errors) and returns the process's ORB.
// Calling it again returns the same ORB.
CORBA_ORB* ORB_init(int& argc, char** argv, const char* orb_id, std::ostream& out, std::ostream& log,
                    std::ostream& err);
}  // namespace CORBA
