/*
 * Forwards to the engine's logic registration, turning a Debug::Exception from the cLogic
 * constructor into false.
 */
#include "support/second/SecondObject.h"

#include "core/Exception.h"
#include "app/Logic.h"

iLogic* secondObjectLogicInstance()
{
    return iLogic::getInstance();
}

bool secondObjectCreateLogic()
{
    try {
        new cLogic();
        return true;
    } catch (const Debug::Exception&) {
        return false;
    }
}
