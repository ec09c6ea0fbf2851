/*
 * Puts a fixed tag before each message, copying the view into a string for the concatenation, and
 * logs the result.
 */
#include "services/Quillon_Log.h"

#include <string>

#include "engine/core/Log.h"

void Quillon_Log::Log(std::string_view log) { engine::Log::Message("DEBUG_QL:: " + std::string(log)); }
