#pragma once

// A stage for the bars with a slider (scroll and track bars): the UI stage
// with the input service fed by mouse events, and a maker of bars ready for
// the mouse.

#include "support/MouseInput.h"
#include "support/UIFixtures.h"

#include <memory>

namespace Fixtures
{
class SliderStage : public UIStage
{
protected:
    void SetUp() override
    {
        UIStage::SetUp();
        mouse = std::make_unique<MouseInput>(window);
    }
    void TearDown() override
    {
        mouse.reset();
        UIStage::TearDown();
    }

    // A bar loaded from the section of ini, shown, enabled and active,
    // holding value; the change callback is set afterwards, so it has heard
    // nothing yet.
    template <class Bar>
    std::unique_ptr<Bar> liveBar(const char16_t* section, int value, typename Bar::OnChange onChange)
    {
        auto b = std::make_unique<Bar>(nullptr);
        b->loadUIni(ini, section);
        b->show();
        b->enable();
        b->activate();
        b->setValue(value);
        b->setOnChange(onChange);
        return b;
    }

    iUIni* ini = nullptr;
    std::unique_ptr<MouseInput> mouse;
};
} // namespace Fixtures
