/*
 * Builds an engine and steps one 1/60 s frame; surviving that passes.
 */
#include <gtest/gtest.h>
#include "engine/core/Engine.h"
TEST(EngineSmoke, Builds) { engine::Engine e; e.Step(1.0f/60); SUCCEED(); }
