#pragma once
// The publisher's advertising and analytics SDK, as the game sees it: it is
// initialised once, without arguments, and nothing else is called. The
// default implementation only notes the initialisation in the log; a store
// build may put a real one in its place (World::SetPublisherSdk).
namespace sr {

class Log;

class PublisherSdk {
 public:
  virtual ~PublisherSdk() = default;
  // Only the first call does anything.
  void Initialize(Log& log);
  bool Initialized() const { return initialized_; }

 protected:
  virtual void DoInitialize(Log& log);

 private:
  bool initialized_ = false;
};

}  // namespace sr
