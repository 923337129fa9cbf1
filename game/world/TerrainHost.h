#pragma once

// What the terrain asks of the level around it. The level loop implements it
// and hands it to cGMTerrain::setHost; until then the defaults stand: no
// interface under the cursor, dragging allowed, the window active, no
// tutorial and no zoom button.
class iGMTerrainHost
{
public:
    virtual ~iGMTerrainHost() = default;

    // The cursor lies over an interface panel (a press there starts no drag).
    virtual bool isCursorOverHud() { return false; }
    // The level is in a state where the player may drag the view (play or
    // the result).
    virtual bool isDragAllowed() { return true; }
    // The drag state changed: choose the cursor that fits it (the terrain's
    // getDragState tells whether a drag is running).
    virtual void updateCursor() {}
    // The program's window has the focus; keys and screen edges scroll only then.
    virtual bool isAppActive() { return true; }
    // Keys and screen edges must not scroll (a tutorial level shows a place).
    virtual bool isScrollBlocked() { return false; }
    // The tutorial runs: dragging moves nothing.
    virtual bool isTutorialActive() { return false; }
    // A zoom step was applied; lastStep is true at the farthest step (the
    // zoom button then offers to zoom back in).
    virtual void showZoomOut(bool lastStep) { (void)lastStep; }
};
