#pragma once
// A full screen as the screen controller manages it.
class IUIBase {
 public:
  virtual ~IUIBase() = default;
  virtual bool IsShown() const = 0;
  // A separated screen is left alone by the screen controller.
  virtual bool IsSeparated() const = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
};
