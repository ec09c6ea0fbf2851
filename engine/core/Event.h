#pragma once
// A multicast callback. Handlers are called in the order they were added; adding or removing
// during a call takes effect from the next call.
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = unsigned long long;

  Token Add(Handler h) {
    Token t = ++nextToken_;
    handlers_.push_back({t, std::move(h)});
    return t;
  }
  void Remove(Token t) {
    for (size_t i = 0; i < handlers_.size(); ++i)
      if (handlers_[i].first == t) {
        handlers_.erase(handlers_.begin() + static_cast<long>(i));
        return;
      }
  }
  void Clear() { handlers_.clear(); }
  bool HasListeners() const { return !handlers_.empty(); }
  size_t Count() const { return handlers_.size(); }

  void Invoke(Args... args) const {
    auto copy = handlers_;
    for (auto& [token, h] : copy)
      if (h) h(args...);
  }

 private:
  std::vector<std::pair<Token, Handler>> handlers_;
  Token nextToken_ = 0;
};

}  // namespace engine
