#pragma once

#include "shell/TypeNames.h"
#include "world/ItemSource.h"
#include "world/Upgrade.h"

#include <cstdint>

class cPictureHL;

// The farm's endless supply points, from which workers take containers,
// tools and water: a pile of buckets, a stack of coops, a pile of crates, a
// tool box, a well and a wood pile. A take never exhausts them. The bucket
// and crate piles, the well and the wood pile cannot be sold while they are
// the last of their type on the field.
//
// Configuration: the terrain-object keys of "COMMON", then the body picture
// from the class's section. Record: position (2 x f32).
class cGMFixture : public iGMItemSource
{
public:
    // The body picture's section, the item it gives, its kind, and whether
    // the last one of its type stays on the field.
    cGMFixture(UI::cPanel* parent, const char16_t* bodySection, int32_t itemType, int32_t kind, int32_t type,
               bool keepLast);
    ~cGMFixture() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    int32_t getKind() const override { return m_kind; }
    void load(sSerializationRecord& record) override;
    void save(sSerializationRecord& record) override;

    bool hasItem() override { return true; }
    // Nothing: a fixture is endless.
    void takeItem() override {}

    // Not sellable: the last of its type (for the kinds that keep one).
    bool isLastKept() const;
    cPictureHL* getBodyPicture() const { return m_body; }

private:
    cPictureHL* m_body = nullptr;
    const char16_t* m_body_section;
    int32_t m_kind;
    int32_t m_type;
    bool m_keep_last;
};

// Buckets (type BUCKETS, kind 11, "PIC_BUCKET"); the last one is kept.
class cGMBucket : public cGMFixture
{
public:
    explicit cGMBucket(UI::cPanel* parent);
};

// Coops (type COOPS, kind 12, "PIC_BASE"): ten frames after it starts, the
// tutorial hears of it (event -43).
class cGMCoops : public cGMFixture
{
public:
    static constexpr int32_t START_FRAMES = 10;

    explicit cGMCoops(UI::cPanel* parent);
    void process() override;
    int32_t getStartCountdown() const { return m_start_countdown; }

private:
    int32_t m_start_countdown = START_FRAMES;
};

// Crates (type CRATES, kind 10, "PIC_CRATES"); the last one is kept.
class cGMCrate : public cGMFixture
{
public:
    explicit cGMCrate(UI::cPanel* parent);
};

// The tool box with repair kits (type TOOLS, kind 13, "PIC_BASE").
class cGMTools : public cGMFixture
{
public:
    explicit cGMTools(UI::cPanel* parent);
};

// The well (type WELL, kind 15, "PIC_WELL"); the last one is kept.
class cGMWell : public cGMFixture
{
public:
    explicit cGMWell(UI::cPanel* parent);
};

// The wood pile (type WOOD, kind 14, "PIC_WOOD"); the last one is kept. It
// carries the upgrade mix-in but registers for no upgrade.
class cGMWood : public cGMFixture, public iUpgrade
{
public:
    explicit cGMWood(UI::cPanel* parent);
    void applyUpgrade(int32_t kind) override { (void)kind; }
};
