#pragma once

namespace UI
{
class cPicture;
}

// An object of the field that shows what it needs in a bubble standing
// beside or above what is drawn of it (a thirsty plant's water drop, by its
// crown, where a tree in front of it may reach): a click on the bubble is a
// click on the object.
class iGMNeedBubble
{
public:
    virtual ~iGMNeedBubble() = default;

    // The bubble while one shows; null otherwise.
    virtual UI::cPicture* getNeedBubble() const = 0;
};
