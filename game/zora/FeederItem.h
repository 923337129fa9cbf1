#pragma once

#include "world/Feeder.h"

#include <vector>

class cCurveControllerSimple;
class cGMTrayProgress;
class cPictureHL;
struct sByteStream;

namespace UI
{
class cPicture;
class cText;
class cTmpPanel;
} // namespace UI

// A feeder of one carried product (object kind 5): it shows each item in a
// slot and how many more one cycle needs (an OK mark once the portion is
// there), and a count bar under the cursor. Keys of its section: "pic_back",
// "curves_container", "item_appear_curve_set", "on_click_curve_set",
// "pic_item", "off_items", "text_pos", "pic_ok_pos", "progress_offset",
// "capacity", "item_type", "position"; the text and OK mark from
// "Config/Game/Objects/feeder_text.ini" ("TEXT", "PICTURE").
// Record: count, u32.
class cGMFeederItem : public iGMFeeder
{
public:
    static constexpr const char16_t* TEXT_FILE = u"Config/Game/Objects/feeder_text.ini";

    explicit cGMFeederItem(cComponent* parent);
    ~cGMFeederItem() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    int32_t getKind() const override { return OBJECT_KIND_FEEDER_ITEM; }
    int32_t playClickAnim() override;

    void setPortion(uint32_t portion) override;
    // Nothing: carried items neither burn nor work while a cycle runs.
    void startWork() override {}
    void stopWork() override {}
    bool canLoad() override { return m_count < m_capacity; }
    void load() override;
    bool hasItems(uint32_t n) override { return m_count >= n; }
    void takeItems(uint32_t n) override;
    uint32_t getCount() const override { return m_count; }
    uint32_t getCapacity() const override { return m_capacity; }

    // Record fields inside the factory's record; a count beyond the
    // capacity is refused (false, nothing changed).
    void saveFields(sByteStream& out) const;
    bool loadFields(sByteStream& in);

    bool isOkShown() const;
    bool isTextShown() const;
    // The needed count the text shows ("" while hidden).
    WString getText() const;
    const std::vector<cPictureHL*>& getItemPictures() const { return m_items; }
    cGMTrayProgress* getProgress() const { return m_progress; }

private:
    void refreshText();

    UI::cTmpPanel* m_panel = nullptr;
    cPictureHL* m_back = nullptr;
    std::vector<cPictureHL*> m_items;
    std::vector<cCurveControllerSimple*> m_appear;
    UI::cText* m_text = nullptr;
    UI::cPicture* m_ok = nullptr;
    cCurveControllerSimple* m_click = nullptr;
    cGMTrayProgress* m_progress = nullptr;
    WString m_curves;
    WString m_appear_set;
    WString m_click_set;
    uint32_t m_count = 0;
    uint32_t m_capacity = 0;
};
