#pragma once

namespace cache {

// A payload of the cache manager: it can drop what it holds (free) and refresh itself (update)
// while it stays registered.
class ICacheable {
 public:
  virtual ~ICacheable();

  void update();
  void free();

 protected:
  virtual void update_() = 0;
  virtual void free_() = 0;
};

}  // namespace cache
