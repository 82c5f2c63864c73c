#pragma once
// Texture2D is declared with the resources that load it.
#include "platform/core/resources.h"
