/*
 * Fills the camera settings from JSON: the config overload reads each framing by its key, which
 * the Framing overload fills field by field, and then the blend and kick values.
 */
#include "cheer/CameraConfig.h"

void FromJson(engine::JsonReader& r, CameraConfig::Framing& f) {
  r.Read("angle", f.angle);
  r.Read("orientation", f.orientation);
  r.Read("offset", f.offset);
  r.Read("fov", f.fov);
}

void FromJson(engine::JsonReader& r, CameraConfig& c) {
  r.Read("follow", c.follow);
  r.Read("standExtra", c.standExtra);
  r.Read("shopping", c.shopping);
  r.Read("cinematic", c.cinematic);
  r.Read("flight", c.flight);
  r.Read("flightBlendInSeconds", c.flightBlendInSeconds);
  r.Read("flightBlendOutSeconds", c.flightBlendOutSeconds);
  r.Read("stackKickDown", c.stackKickDown);
  r.Read("stackKickSeconds", c.stackKickSeconds);
}
