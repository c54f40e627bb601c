// What a reference is bound to: its IOR, after a LOCATION_FORWARD the IOR requests
// currently go to, and the environment (options, log) of the ORB it belongs to. Shared
// by every proxy viewing the same reference.
#pragma once

#include <memory>
#include <mutex>

#include "orb/objects/environment.h"
#include "orb/wire/ior.h"

namespace orb {
class ObjectBinding {
 public:
  ObjectBinding(Ior ior, std::shared_ptr<const Environment> environment)
      : ior_(std::make_shared<const Ior>(std::move(ior))), environment_(std::move(environment)) {}

  const Ior& ior() const { return *ior_; }
  const std::shared_ptr<const Environment>& environment() const { return environment_; }
  const Options& options() const { return environment_->options; }
  // The IOR requests go to now: the forward target when one was given, else ior().
  // Shared, not copied: every request reads it.
  std::shared_ptr<const Ior> current_target() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return forwarded_ ? forwarded_ : ior_;
  }
  void forward(std::shared_ptr<const Ior> to) {
    std::lock_guard<std::mutex> lock(mutex_);
    forwarded_ = std::move(to);
  }
  // Back to the original IOR (a forward target that stopped answering).
  void reset_forward() {
    std::lock_guard<std::mutex> lock(mutex_);
    forwarded_.reset();
  }

 private:
  std::shared_ptr<const Ior> ior_;
  std::shared_ptr<const Environment> environment_;
  mutable std::mutex mutex_;
  std::shared_ptr<const Ior> forwarded_;
};
}  // namespace orb
