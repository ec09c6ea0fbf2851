#pragma once
// Typed reading of the publisher SDK's remote configuration values (texts under text keys).
// The Parse* forms take the remote text directly so the rules can be exercised without the SDK.
//
// As a component of the boot scene it is also the waiter the start-up listens to: OnRemoteReady is
// raised (with true) when the SDK reports the fetch complete, or when RemoteTimeOut seconds of game
// time have passed, checked once a second. It may be raised twice; listeners must tolerate that.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

class RemoteConfigHelper : public engine::Component {
 public:
  // The remote text of a key; "" means no value. Unset, the installed publisher SDK answers.
  static std::function<std::string(const std::string&)> remoteValueSource;

  // Longest wait for the fetch, in seconds (set before the object is activated).
  float RemoteTimeOut = 4.0f;
  static bool isRemoteReady;
  static engine::Event<bool> OnRemoteReady;
  static bool IsRemoteReady() { return isRemoteReady; }
  // Tests: back to launch state (not ready, no listeners).
  static void ResetWaiterForTests();

  void Awake() override;
  void OnDestroy() override;
  // The SDK's fetch-completed event.
  void OnRemoteConfigReady(bool result);
  static std::string RemoteText(const std::string& key);

  static bool GetBool(const std::string& key, bool defaultVal);
  static int GetInt(const std::string& key, int defaultVal);
  static float GetFloat(const std::string& key, float defaultVal);
  static std::string GetString(const std::string& key, const std::string& defaultVal);

  // Accepts "true"/"false" in any letter case with surrounding blanks, and exactly "1"/"0".
  static bool ParseBool(const std::string& key, const std::string& text, bool defaultVal);
  // A decimal integer within 32 bits, optional sign, surrounding blanks allowed.
  static int ParseInt(const std::string& key, const std::string& text, int defaultVal);
  // A floating-point number with '.' as the decimal point, optional exponent, surrounding blanks allowed.
  static float ParseFloat(const std::string& key, const std::string& text, float defaultVal);
  static std::string ParseString(const std::string& key, const std::string& text, const std::string& defaultVal);

 private:
  engine::Routine TimeOutCheck();
  void MarkReady();
  unsigned long long fetchToken_ = 0;
};
