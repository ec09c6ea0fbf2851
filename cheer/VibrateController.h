#pragma once
// One haptic pattern per game event, played only while the player's vibration setting is on.
class VibrateController {
 public:
  VibrateController() = delete;

  // Real time (seconds since start-up) of the last coin pattern; coins buzz at most every 0.25 s.
  static float LastCoinVibrateTime;
  static constexpr float CoinInterval = 0.25f;

  // The vibration setting.
  static bool On();
  // Told by the settings: off releases the haptics, on takes them up again and buzzes once.
  static void OnVibrationSettingsChanged();
  // Whether the haptics service is taken up (it is released while the setting is off).
  static bool IsInitialised();

  static void VibrateStart();
  static void VibrateJump();
  static void VibrateFlip();
  static void VibrateSeparatedJumpIn();
  static void VibrateThrowAway();
  static void VibrateCoin();
  static void VibrateStack();
  static void VibrateCrash();

  // Back to the state of a fresh start (tests).
  static void ResetForTests();
};
