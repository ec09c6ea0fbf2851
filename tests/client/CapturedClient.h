#pragma once
// The client as the picture tests run it: a hidden window at 1/60 s a frame, silent, on a data
// folder of the test's own.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/sdl/ClientApp.h"

// nullptr, with the reason as a test failure, when it cannot open.
inline std::unique_ptr<ClientApp> OpenCapturedClient(const std::string& dataDir) {
  auto client = std::make_unique<ClientApp>();
  ClientApp::Options o;
  o.dataDir = dataDir;
  o.Captured();
  std::string error;
  if (client->Open(o, &error)) return client;
  ADD_FAILURE() << "the client did not open: " << error;
  return nullptr;
}
