#pragma once
// Typed reading of the publisher SDK's remote configuration values (texts under text keys).
// The Parse* forms take the remote text directly so the rules can be exercised without the SDK.
#include <functional>
#include <string>

class RemoteConfigHelper {
 public:
  // The remote text of a key, supplied by the publisher SDK layer; "" means no value.
  static std::function<std::string(const std::string&)> remoteValueSource;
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
};
