#include "orb/objects/environment.h"

#include <iostream>
#include <mutex>

namespace orb {
namespace {
struct ProcessEnvironment {
  std::mutex mutex;
  std::shared_ptr<const Environment> current;
};

ProcessEnvironment& process() {
  static ProcessEnvironment instance;
  return instance;
}
}  // namespace

const TlsContext& TlsContextSlot::get(const TlsOptions& options) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!context_) {
    context_ = std::make_unique<TlsContext>(options);
  }
  return *context_;
}

std::shared_ptr<const Environment> process_environment() {
  ProcessEnvironment& p = process();
  std::lock_guard<std::mutex> lock(p.mutex);
  if (!p.current) {
    p.current = std::make_shared<const Environment>(Environment{Options{}, std::clog});
  }
  return p.current;
}

void set_process_environment(std::shared_ptr<const Environment> environment) {
  ProcessEnvironment& p = process();
  std::lock_guard<std::mutex> lock(p.mutex);
  p.current = std::move(environment);
}
}  // namespace orb
