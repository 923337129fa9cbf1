#pragma once

// What the terrain asks of the level around it. The level loop implements it
// and hands it to cGMTerrain::setHost; until then the terrain answers for a
// terrain without a level: dragging allowed and no zoom button. The
// questions others ask too it asks where they are answered once: whether
// the cursor lies over the interface (a press there starts no drag) of
// iGMObjectHost, the tutorial of iGMLessonHost, and whether the program's
// window is active, so that keys and screen edges scroll, of iGMProgramHost.
class iGMTerrainHost
{
public:
    virtual ~iGMTerrainHost() = default;

    // The level is in a state where the player may drag the view (play or
    // the result).
    virtual bool isDragAllowed() = 0;
    // The drag state changed: choose the cursor that fits it (the terrain's
    // getDragState tells whether a drag is running).
    virtual void updateCursor() = 0;
    // A zoom step was applied; lastStep is true at the farthest step (the
    // zoom button then offers to zoom back in).
    virtual void showZoomOut(bool lastStep) = 0;
    // The cursor lies on a hint that stands over the field: the player
    // reads it or reaches for its buttons.
    virtual bool isCursorOnHint() = 0;
};
