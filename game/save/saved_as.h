#pragma once
// The saved-field marks live with the services that own them (ISavable); kept here too for the
// save folder's readers.
#include "game/framework/services/saved_as.h"
