#pragma once

class iLogic;

// Functions compiled into a separate shared object: what that object sees
// of the engine's registrations.
iLogic* secondObjectLogicInstance();
bool secondObjectCreateLogic();
