/*
 * Supplies the lesson answers used while no tutorial is installed, and the shared slot through
 * which callers reach the current host. Because a host is there even without a tutorial, callers
 * ask it without a null test.
 */
#include "world/LessonHost.h"

#include "shell/HostSlot.h"

bool sShopLocks::isTabLocked(const WString& tab) const
{
    if (tab == u"TAB_SEEDS")
        return seedsTab;
    if (tab == u"TAB_BUILDINGS")
        return buildingsTab;
    // Any name other than the two above lands here, unknown ones included: with only seedsTab set,
    // "TAB_ANIMALS" gives false.
    return otherTabs;
}

namespace
{
// No tutorial: no lesson runs, nothing is locked, everything is allowed.
class cNoLessonHost final : public iGMLessonHost
{
public:
    bool isActive() const override { return false; }
    bool isStep(int32_t) const override { return false; }
    bool isBeforeStep(int32_t) const override { return false; }
    bool isAnimalLesson() const override { return false; }
    bool isHarvestLesson() const override { return false; }
    bool isRepairLessonDue() const override { return false; }
    // The output point is left as it was, so a caller may read it only after true.
    bool getGoatPlace(bool, Vector2&) const override { return false; }
    bool isObjectAllowed(const iGMTerrainObject*) const override { return true; }
    bool isPlaceAllowed(const Vector2&) const override { return true; }
    bool isViewLocked() const override { return false; }
    bool isShopItemEnabled(const WString&) const override { return true; }
    // The empty braces keep the struct's member defaults, which are all false.
    sShopLocks getShopLocks() const override { return {}; }
    void completeStep(int32_t) override {}
    void rewindStep(int32_t) override {}
    bool onEvent(int32_t, iGMTerrainObject*) override { return false; }
    void onObjectRemoved(const iGMTerrainObject*) override {}
};

using LessonSlot = cHostSlot<iGMLessonHost, cNoLessonHost>;
} // namespace

void iGMLessonHost::install(iGMLessonHost* host) { LessonSlot::install(host); }

iGMLessonHost& iGMLessonHost::current() { return LessonSlot::current(); }
