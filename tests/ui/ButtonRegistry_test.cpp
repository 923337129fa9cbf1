// The registry of button types: creation by "button_type" or by descriptor
// keys (also through included sections), registering and removing further
// types, and its errors.

#include "support/ButtonStage.h"
#include "support/RaisedMessage.h"
#include "ui/Button.h"
#include "ui/CloudButton.h"
#include "ui/ExpButton.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using Fixtures::raisedMessage;
using UI::iButton;

namespace
{
// A game's own button type.
class BadgeButton : public UI::cButton
{
public:
    // The class sets no class ID of its own, so the tests tell it from a plain button with
    // dynamic_cast.
    explicit BadgeButton(cComponent* parent) : UI::cButton(parent) {}
    static iButton* create(cComponent* parent) { return new BadgeButton(parent); }
};

// [textures] holds the four texture keys that the other sections include. One more key,
// "rect_center", makes a cloud button's five; the two offsets instead make an experience button's
// six. [named_cloud] carries all six of the latter, so its result can come from nothing but its
// type name.
const char16_t* const REGISTRY_INI =
    u"[textures]\r\n"
    u"texture_normal=tex/a.png\r\ntexture_pressed=tex/a.png\r\ntexture_hover=tex/a.png\r\ntexture_disabled=tex/a.png\r\n"
    u"[named_cloud]\r\n"
    u"button_type=CLOUD_BUTTON\r\nini=ui/registry.ini\r\ntag=textures\r\nleft_offset=8\r\nright_offset=56\r\n"
    u"[unknown_type]\r\n"
    u"button_type=ROUND_BUTTON\r\nini=ui/registry.ini\r\ntag=textures\r\n"
    u"[included_only]\r\n"
    u"ini=ui/registry.ini\r\ntag=textures\r\n"
    u"[all_six]\r\n"
    u"ini=ui/registry.ini\r\ntag=textures\r\nrect_center=16,16,48,48\r\nleft_offset=8\r\nright_offset=56\r\n"
    u"[cloud_keys]\r\n"
    u"ini=ui/registry.ini\r\ntag=textures\r\nrect_center=16,16,48,48\r\n"
    u"[spread]\r\n"
    u"texture_normal=tex/a.png\r\ntexture_hover=\r\nini=ui/registry.ini\r\ntag=spread_rest\r\n"
    u"[spread_rest]\r\n"
    u"texture_pressed=tex/a.png\r\ntexture_disabled=tex/a.png\r\nrect_center=16,16,48,48\r\n"
    u"[type_in_include]\r\n"
    u"ini=ui/registry.ini\r\ntag=exp_named\r\n"
    u"[exp_named]\r\n"
    u"button_type=EXP_BUTTON\r\nleft_offset=8\r\nright_offset=56\r\ntexture_disabled=tex/a.png\r\n"
    u"[three]\r\n"
    u"texture_normal=tex/a.png\r\ntexture_pressed=tex/a.png\r\ntexture_hover=tex/a.png\r\n"
    u"[badge_keys]\r\n"
    u"badge=1\r\nbadge_color=255,0,0,255\r\n"
    u"[badge_and_textures]\r\n"
    u"badge=1\r\nbadge_color=255,0,0,255\r\nini=ui/registry.ini\r\ntag=textures\r\n"
    u"[loop]\r\n"
    u"ini=ui/registry.ini\r\ntag=loop\r\n";

class ButtonRegistryTest : public Fixtures::ButtonStage
{
protected:
    void SetUp() override
    {
        // The stage has to be set up before the texture and the configuration can be added to it.
        ButtonStage::SetUp();
        addTexture(u"tex/a.png", 64, 64);
        ini = addIni(u"ui/registry.ini", REGISTRY_INI);
    }

    std::unique_ptr<iButton> create(const WString& section)
    {
        // Without a parent nothing else deletes the button, so the test holds it in a smart
        // pointer.
        return std::unique_ptr<iButton>(iButton::Create(ini, section, nullptr));
    }

    iUIni* ini = nullptr;
};
} // namespace

// The section [all_six] really has seven keys: the four textures, "rect_center" and both offsets.
// All three built-in types are therefore complete there with 4, 5 and 6 keys, and the largest set
// decides.
TEST_F(ButtonRegistryTest, TypeComesFromButtonTypeOrTheMostDescriptorKeys)
{
    const struct
    {
        const char16_t* section;
        eClassID expected;
    } cases[] = {
        {u"named_cloud", CLASS_CLOUD_BUTTON},   // named, whatever else it has
        {u"unknown_type", CLASS_BUTTON},        // unregistered name ignored; four textures
        {u"included_only", CLASS_BUTTON},       // keys of the included section count
        {u"all_six", CLASS_EXP_BUTTON},         // six keys beat five and four
        {u"cloud_keys", CLASS_CLOUD_BUTTON},    // five beat four
        {u"spread", CLASS_CLOUD_BUTTON},        // keys spread over an include; an empty value counts
        {u"type_in_include", CLASS_EXP_BUTTON}, // a name in an included section counts
    };
    for (const auto& c : cases) {
        auto button = create(c.section);
        // Stops here when creation gave nothing, since the next lines use the pointer.
        ASSERT_NE(button, nullptr) << toUTF8(c.section);
        EXPECT_EQ(button->getClassID(), c.expected) << toUTF8(c.section);
        // Created and loaded from the same section.
        EXPECT_EQ(toUTF8(button->getTextureDisabled()), "tex/a.png") << toUTF8(c.section);
    }
}

TEST_F(ButtonRegistryTest, UnknownTypeNameIsLoggedAndButtonBelongsToTheParent)
{
    auto parent = std::make_unique<cComponent>(nullptr);
    // The button is kept as a raw pointer because its parent deletes it; the create() helper above
    // would delete it a second time.
    iButton* button = iButton::Create(ini, u"unknown_type", parent.get());
    EXPECT_EQ(button->getParent(), parent.get());
    // The whole log is searched, as other lines may stand before or after the warning.
    bool warned = false;
    for (const auto& line : logs.log.lines)
        warned |= line.first == LOG_WARNING && line.second.find("ROUND_BUTTON") != std::string::npos;
    EXPECT_TRUE(warned);
    parent.reset();  // deletes the button with it
}

TEST_F(ButtonRegistryTest, SectionWithoutATypeFailsNamingFileAndSection)
{
    // [three] has three of the four keys a plain button needs. A partly matched set does not
    // qualify, however close it comes.
    EXPECT_EQ(raisedMessage([&] { create(u"three"); }),
              "iButton: can't define button type in ini \"ui/registry.ini\" with tag \"three\"");
    // An include cycle is an error, not endless recursion.
    EXPECT_NE(raisedMessage([&] { create(u"loop"); }).find("nested too deep"), std::string::npos);
}

TEST_F(ButtonRegistryTest, RegistrationErrorsLeaveTheMapsAlone)
{
    iButton::RegisterCreator(u"PROBE", &BadgeButton::create);  // fills the built-in types first
    // These are copies, not references, so a change made by a failing call below would show in the
    // comparison.
    const auto creators = iButton::getCreators();
    const auto descriptors = iButton::getDescriptors();
    // The names of built-in types are protected in each direction: they can't be registered again,
    // given further descriptors or removed. For other types, a name must be registered before it
    // can get descriptors or be removed.
    const struct
    {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[] { iButton::RegisterCreator(u"PROBE", &BadgeButton::create); },
         "iButton: registered button creator type Registration!"},
        {[] { iButton::RegisterCreator(u"BUTTON", &BadgeButton::create); },
         "iButton: registered button creator type Registration!"},
        {[] { iButton::RegisterCreator(u"NULL_CREATOR", nullptr); }, "iButton: null button creator Registration!"},
        {[] { iButton::RegisterDescriptor(u"BUTTON", u"badge"); },
         "iButton: Descriptor Registration for default button type!"},
        {[] { iButton::RegisterDescriptor(u"CLOUD_BUTTON", u"badge"); },
         "iButton: Descriptor Registration for default button type!"},
        {[] { iButton::RegisterDescriptor(u"NEVER", u"badge"); },
         "iButton: Descriptor Registration for undefined button type!"},
        {[] { iButton::RemoveCreator(u"EXP_BUTTON"); }, "iButton: Remove default button creator type!"},
        {[] { iButton::RemoveCreator(u"NEVER"); }, "iButton: Remove undefined button creator type!"},
    };
    // The maps are compared after every call, so a call that changed something before raising is
    // caught at the case that did it.
    for (const auto& c : cases) {
        EXPECT_EQ(raisedMessage(c.call), c.message);
        EXPECT_EQ(iButton::getCreators(), creators) << c.message;
        EXPECT_EQ(iButton::getDescriptors(), descriptors) << c.message;
    }
    // The registry outlives the test, so the probe type has to be removed again.
    iButton::RemoveCreator(u"PROBE");
    EXPECT_EQ(iButton::getCreators().count(u"PROBE"), 0u);
    EXPECT_EQ(iButton::getDescriptors().count(u"PROBE"), 0u);
    // What remains are the built-in types: plain, cloud and experience buttons.
    EXPECT_EQ(iButton::getCreators().size(), 3u);
}

TEST_F(ButtonRegistryTest, RegisteredTypeIsFoundByItsDescriptorsUnlessAnotherHasMore)
{
    iButton::RegisterCreator(u"BADGE", &BadgeButton::create);
    // This has to come after the creator is registered, because descriptors for an undefined type
    // raise.
    iButton::RegisterDescriptor(u"BADGE", u"badge");
    iButton::RegisterDescriptor(u"BADGE", u"badge_color");
    iButton::RegisterDescriptor(u"BADGE", u"badge");  // already there
    // Repeating a descriptor is no error and does not count twice. Otherwise a type could gain
    // weight against others by registering the same key again.
    EXPECT_EQ(iButton::getDescriptors().at(u"BADGE").size(), 2u);

    // The section has both badge keys and no textures, so no built-in type can match it.
    auto badge = create(u"badge_keys");
    EXPECT_NE(dynamic_cast<BadgeButton*>(badge.get()), nullptr);
    // Four texture keys outnumber the two badge keys.
    auto plain = create(u"badge_and_textures");
    EXPECT_EQ(dynamic_cast<BadgeButton*>(plain.get()), nullptr);
    EXPECT_EQ(plain->getClassID(), CLASS_BUTTON);

    // Removing the creator drops its descriptors too, so the section that worked a moment ago has
    // no type left. It also leaves the registry as the other tests expect it.
    iButton::RemoveCreator(u"BADGE");
    EXPECT_NE(raisedMessage([&] { create(u"badge_keys"); }).find("can't define button type"), std::string::npos);
}
