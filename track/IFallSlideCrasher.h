#pragma once
// Marker carried by every track object and the jump bar; nothing in the game reads it.
class IFallSlideCrasher {
 public:
  virtual ~IFallSlideCrasher() = default;
};
