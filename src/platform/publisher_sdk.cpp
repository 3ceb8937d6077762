/*
 * The flag is set before DoInitialize runs, so a nested Initialize call returns at once.
 */
#include "platform/publisher_sdk.h"

#include "platform/log.h"

namespace sr {

void PublisherSdk::Initialize(Log& log) {
  if (initialized_) return;
  initialized_ = true;
  DoInitialize(log);
}

void PublisherSdk::DoInitialize(Log& log) { log.Info("publisher SDK initialised"); }

}  // namespace sr
