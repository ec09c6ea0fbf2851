/*
 * Switches the whole owning object, not just this component.
 */
#include "track/StackLocator.h"

#include "engine/core/GameObject.h"

void StackLocator::Show(bool v) { GetGameObject().SetActive(v); }
