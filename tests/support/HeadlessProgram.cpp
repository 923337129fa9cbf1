/*
 * Switches process-wide platform settings and installs the object makers; nothing here undoes
 * them, so they stay in force until other code changes them.
 */
#include "support/HeadlessProgram.h"

#include "level/ObjectMakers.h"
#include "platform/AudioDevice.h"
#include "platform/Debugger.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"

namespace Fixtures
{
void prepareHeadlessProgram()
{
    Platform::setThrowMode(true);
    Platform::setMessageBoxesRecorded(true);
    Platform::selectWindowBackend(Platform::WindowBackend::Null);
    Platform::selectAudioBackend(Platform::AudioBackend::Null);
    cGMObjectMakers::install();
}
} // namespace Fixtures
