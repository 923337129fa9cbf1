// The null render device: state, state blocks, draw checks and recording,
// the CPU back buffer, device loss and reset.

#include "platform/NullRenderDevice.h"
#include "platform/SpriteVertex.h"
#include "platform/VertexShader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
struct DeviceDeleter
{
    void operator()(iRenderDevice* d) const { d->release(); }
};

// Each test runs on its own system and its own 16x8 device, because gtest builds a new fixture
// object per TEST_F. Records, states and object counts therefore start fresh and cannot leak from
// one test into the next.
class NullDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sPresentParams params;
        params.backBufferWidth = 16;
        params.backBufferHeight = 8;
        iRenderDevice* d = nullptr;
        // A fatal failure here returns from SetUp with device still null. gtest then skips the
        // test body but still runs TearDown.
        ASSERT_EQ(system.createDevice(nullptr, CREATE_HARDWARE_VERTEXPROCESSING, params, &d), RD_OK);
        // The tests need the null device's own hooks, such as draws(), loseDevice() and pixel(),
        // which go beyond the interface. The cast is unchecked, so it holds only while
        // cNullRenderSystem hands out cNullRenderDevice objects.
        device = static_cast<cNullRenderDevice*>(d);
    }
    void TearDown() override
    {
        // Null when SetUp failed before the cast above it.
        if (device)
            device->release();
    }

    // The system is a member, so it is destroyed after TearDown has released the device.
    cNullRenderSystem system;
    cNullRenderDevice* device = nullptr;
};

using Fixtures::SPRITE_FVF;
using Fixtures::sVertex;
} // namespace

TEST_F(NullDevice, StartsWithTheClassicDefaults)
{
    uint32_t v = 0;
    const std::pair<uint32_t, uint32_t> states[] = {
        {RS_ZENABLE, ZB_FALSE},     {RS_FILLMODE, FILL_SOLID},    {RS_SRCBLEND, BLEND_ONE},
        {RS_DESTBLEND, BLEND_ZERO}, {RS_CULLMODE, CULL_CCW},      {RS_ALPHAFUNC, CMP_ALWAYS},
        {RS_LIGHTING, 1},           {RS_COLORVERTEX, 1},          {RS_DIFFUSEMATERIALSOURCE, MCS_COLOR1},
        {RS_BLENDOP, BLENDOP_ADD},  {RS_ALPHABLENDENABLE, 0},     {RS_AMBIENTMATERIALSOURCE, MCS_MATERIAL},
    };
    // The loop compares all the pairs and prints the state number, since a bare value mismatch
    // would not tell which entry is wrong.
    for (auto [state, value] : states) {
        ASSERT_EQ(device->getRenderState(state, &v), RD_OK);
        EXPECT_EQ(v, value) << "render state " << state;
    }
    device->getTextureStageState(0, TSS_COLOROP, &v);
    EXPECT_EQ(v, static_cast<uint32_t>(TOP_MODULATE));
    // Stage 1 starts disabled while stage 0 modulates, so a fresh device has one working texture
    // stage.
    device->getTextureStageState(1, TSS_COLOROP, &v);
    EXPECT_EQ(v, static_cast<uint32_t>(TOP_DISABLE));
    // The default coordinate set of stage 1 is 1, its own stage number, not 0.
    device->getTextureStageState(1, TSS_TEXCOORDINDEX, &v);
    EXPECT_EQ(v, 1u);
    EXPECT_FLOAT_EQ(device->state().pointSize(), 1.0f);
}

TEST_F(NullDevice, StateBlocksRecordWithoutApplyingAndRestoreOnApply)
{
    // From here to endStateBlock the set calls go into the block being recorded and leave the
    // device's own state alone.
    ASSERT_EQ(device->beginStateBlock(), RD_OK);
    device->setRenderState(RS_ALPHAFUNC, CMP_GREATER);
    device->setTextureStageState(1, TSS_ALPHAOP, TOP_MODULATE);
    uint32_t v = 0;
    device->getRenderState(RS_ALPHAFUNC, &v);
    EXPECT_EQ(v, static_cast<uint32_t>(CMP_ALWAYS)) << "recording must not change the device";
    // Starts at 0 so that the non-zero check below proves a token was written.
    uint32_t token = 0;
    ASSERT_EQ(device->endStateBlock(&token), RD_OK);
    EXPECT_NE(token, 0u);

    // A third value, neither the default CMP_ALWAYS nor the recorded CMP_GREATER. Reading
    // CMP_GREATER afterwards can then only come from applying the block.
    device->setRenderState(RS_ALPHAFUNC, CMP_LESS);
    ASSERT_EQ(device->applyStateBlock(token), RD_OK);
    device->getRenderState(RS_ALPHAFUNC, &v);
    EXPECT_EQ(v, static_cast<uint32_t>(CMP_GREATER));
    // The block carries texture stage states as well as render states, here for a stage other than
    // 0.
    device->getTextureStageState(1, TSS_ALPHAOP, &v);
    EXPECT_EQ(v, static_cast<uint32_t>(TOP_MODULATE));

    // Only one block was made, so this token was not handed out and must be refused.
    EXPECT_EQ(device->applyStateBlock(token + 100), RDERR_INVALIDCALL);
    EXPECT_EQ(device->endStateBlock(&token), RDERR_INVALIDCALL) << "no block is being recorded";
}

TEST_F(NullDevice, DrawsAreCheckedAndRecordedWithTheirState)
{
    iRDVertexBuffer* vb = nullptr;
    iRDIndexBuffer* ib = nullptr;
    ASSERT_EQ(device->createVertexBuffer(4 * sizeof(sVertex), USAGE_WRITEONLY | USAGE_DYNAMIC, SPRITE_FVF, POOL_DEFAULT, &vb), RD_OK);
    // Six 16-bit indices, 12 bytes in all, which is the limit the index checks below run into.
    ASSERT_EQ(device->createIndexBuffer(6 * 2, USAGE_WRITEONLY | USAGE_DYNAMIC, PF_INDEX16, POOL_DEFAULT, &ib), RD_OK);
    void* p = nullptr;
    // Offset 0 with size 0 locks the whole buffer.
    ASSERT_EQ(vb->lock(0, 0, &p, LOCK_DISCARD), RD_OK);
    // Each corner has its own colour, so the recorded copy can be checked for the right vertex at
    // the right place.
    sVertex quad[4] = {{0, 0, 0, 0xFFFF0000u, 0, 0, 0, 0},
                       {4, 0, 0, 0xFF00FF00u, 1, 0, 0, 0},
                       {0, 4, 0, 0xFF0000FFu, 0, 1, 0, 0},
                       {4, 4, 0, 0xFFFFFFFFu, 1, 1, 0, 0}};
    std::memcpy(p, quad, sizeof quad);
    vb->unlock();
    ASSERT_EQ(ib->lock(0, 0, &p, LOCK_DISCARD), RD_OK);
    // Two triangles sharing the edge 1-2. The highest index is 3, so a draw must promise at least
    // four vertices.
    const uint16_t indices[6] = {0, 2, 1, 1, 2, 3};
    std::memcpy(p, indices, sizeof indices);
    ib->unlock();

    // The same call takes either a vertex format, as here, or the handle of a created shader.
    device->setVertexShader(SPRITE_FVF);
    device->setStreamSource(0, vb, sizeof(sVertex));
    device->setIndices(ib, 0);
    // A value other than the default 0, so the state stored with the draw can be told from a fresh
    // device's state.
    device->setRenderState(RS_ALPHABLENDENABLE, 1);

    EXPECT_EQ(device->drawIndexedPrimitive(PT_TRIANGLELIST, 0, 4, 0, 2), RDERR_INVALIDCALL) << "outside a scene";
    ASSERT_EQ(device->beginScene(), RD_OK);
    EXPECT_EQ(device->drawIndexedPrimitive(PT_TRIANGLELIST, 0, 4, 0, 2), RD_OK);
    // Failures that would read outside the buffers or the promised range:
    EXPECT_EQ(device->drawIndexedPrimitive(PT_TRIANGLELIST, 0, 3, 0, 2), RDERR_INVALIDCALL) << "index 3 beyond the range";
    // Two triangles need six indices. Starting at index 3 they would end at 9, past the six in the
    // buffer.
    EXPECT_EQ(device->drawIndexedPrimitive(PT_TRIANGLELIST, 0, 4, 3, 2), RDERR_INVALIDCALL) << "indices past the buffer";
    // A strip of two triangles uses four vertices. Starting at vertex 1 it would need vertex 4,
    // but the last one is 3.
    EXPECT_EQ(device->drawPrimitive(PT_TRIANGLESTRIP, 1, 2), RDERR_INVALIDCALL) << "vertices past the buffer";
    // Only the stride changes here. It is put back below so that the next refusal is due to the
    // lock alone.
    device->setStreamSource(0, vb, 16);
    EXPECT_EQ(device->drawPrimitive(PT_TRIANGLESTRIP, 0, 2), RDERR_INVALIDCALL) << "stride below the format's";
    device->setStreamSource(0, vb, sizeof(sVertex));
    ASSERT_EQ(vb->lock(0, 0, &p, 0), RD_OK);
    EXPECT_EQ(device->drawPrimitive(PT_TRIANGLESTRIP, 0, 2), RDERR_INVALIDCALL) << "locked buffer";
    vb->unlock();
    // This draw takes its vertices from the caller's memory, so it needs no bound buffer. One line
    // uses two vertices of the array.
    EXPECT_EQ(device->drawPrimitiveUP(PT_LINELIST, 1, quad, sizeof(sVertex)), RD_OK);
    ASSERT_EQ(device->endScene(), RD_OK);

    // Only the two successful draws leave a record: the first indexed one and the user-pointer
    // one. The check is fatal because both entries are read below.
    ASSERT_EQ(device->draws().size(), 2u);
    const sRecordedDraw& d = device->draws()[0];
    EXPECT_EQ(d.call.primitiveCount, 2u);
    EXPECT_EQ(d.state.renderStates[RS_ALPHABLENDENABLE], 1u);
    // The record holds indices as 32-bit values, although the buffer stored them as 16-bit ones.
    EXPECT_EQ(d.indices, std::vector<uint32_t>(indices, indices + 6));
    // Fatal, because the memcpy below reads this many bytes from the record.
    ASSERT_EQ(d.vertices.size(), sizeof quad);
    sVertex copy[4];
    std::memcpy(copy, d.vertices.data(), sizeof copy);
    EXPECT_EQ(copy[1].color, 0xFF00FF00u);
    EXPECT_EQ(device->draws()[1].vertices.size(), 2 * sizeof(sVertex));
    // Calls are counted even when refused: one outside the scene, one good, and two with bad
    // ranges make 4, against one recorded indexed draw.
    EXPECT_EQ(device->countCalls("drawIndexedPrimitive"), 4u);
    EXPECT_EQ(device->state().streamSource, nullptr) << "a user-pointer draw unbinds the stream";

    // The stream was already unbound by the user-pointer draw, so only the index buffer is left to
    // unbind before both are released.
    device->setIndices(nullptr, 0);
    vb->release();
    ib->release();
}

// A quad in a vertex buffer and its indices (which may be made to reach
// past the quad) in an index buffer of the usage given, both bound.
struct BoundQuad
{
    // The checks here are EXPECT because gtest's fatal ASSERT macros cannot be used in a
    // constructor. A lastIndex above 3 would point past the four vertices.
    BoundQuad(cNullRenderDevice* device, uint32_t indexUsage, uint16_t lastIndex)
    {
        EXPECT_EQ(device->createVertexBuffer(4 * sizeof(sVertex), USAGE_WRITEONLY, SPRITE_FVF, POOL_DEFAULT, &vb), RD_OK);
        EXPECT_EQ(device->createIndexBuffer(6 * 2, indexUsage, PF_INDEX16, POOL_DEFAULT, &ib), RD_OK);
        void* p = nullptr;
        vb->lock(0, 0, &p, 0);
        // The vertex contents do not matter to the range checks, so zeros are enough.
        std::memset(p, 0, 4 * sizeof(sVertex));
        vb->unlock();
        ib->lock(0, 0, &p, 0);
        const uint16_t indices[6] = {0, 2, 1, 1, 2, lastIndex};
        std::memcpy(p, indices, sizeof indices);
        ib->unlock();
        device->setVertexShader(SPRITE_FVF);
        device->setStreamSource(0, vb, sizeof(sVertex));
        device->setIndices(ib, 0);
    }
    ~BoundQuad()
    {
        vb->release();
        ib->release();
    }
    iRDVertexBuffer* vb = nullptr;
    iRDIndexBuffer* ib = nullptr;
};

TEST_F(NullDevice, WithRecordingOffDrawsAreStillCheckedButNothingIsKept)
{
    BoundQuad quad(device, 0, 3);
    // Building the quad already made device calls. Dropping them lets the empty checks below speak
    // only of what happens while recording is off.
    device->clearRecords();
    device->setRecording(false);
    ASSERT_EQ(device->beginScene(), RD_OK);
    EXPECT_EQ(device->drawIndexedPrimitive(PT_TRIANGLELIST, 0, 4, 0, 2), RD_OK);
    // Same buffers and same indices as the draw above; only the promised vertex count shrinks from
    // 4 to 3. The refusal shows that index checking does not depend on recording.
    EXPECT_EQ(device->drawIndexedPrimitive(PT_TRIANGLELIST, 0, 3, 0, 2), RDERR_INVALIDCALL) << "index 3 beyond the range";
    EXPECT_EQ(device->endScene(), RD_OK);
    // A count of 0 with no rectangles clears the whole target.
    device->clear(0, nullptr, CLEAR_TARGET, 0xFF405060u, 1.0f, 0);
    EXPECT_TRUE(device->calls().empty());
    EXPECT_TRUE(device->draws().empty());
    EXPECT_EQ(device->pixel(3, 3), 0xFF405060u) << "the back buffer still honours clear";

    device->setRecording(true);
    ASSERT_EQ(device->beginScene(), RD_OK);
    EXPECT_EQ(device->drawIndexedPrimitive(PT_TRIANGLELIST, 0, 4, 0, 2), RD_OK);
    device->endScene();
    EXPECT_EQ(device->draws().size(), 1u);
    // One, not three: the two indexed draws made while recording was off were not added to the
    // count later.
    EXPECT_EQ(device->countCalls("drawIndexedPrimitive"), 1u);
}

TEST_F(NullDevice, OnlyIndexBuffersWhoseMakerKeepsThemInRangeSkipTheIndexCheck)
{
    // Index 3 lies outside a draw of vertices 0..2; index 9 outside the buffer.
    struct Case
    {
        // The index buffer's usage flags: 0 has each index checked against the draw's range,
        // USAGE_INDICES_IN_RANGE skips that check.
        uint32_t usage;
        uint16_t lastIndex;
        // The number of vertices the draw promises to use, starting from vertex 0. The buffer
        // holds 4, so 3 is too few for index 3 and 5 asks for more than exist.
        uint32_t vertexCount;
        int32_t expected;
    } cases[] = {
        {0, 3, 4, RD_OK},
        {0, 3, 3, RDERR_INVALIDCALL},
        {USAGE_INDICES_IN_RANGE, 3, 4, RD_OK},
        {USAGE_INDICES_IN_RANGE, 3, 3, RD_OK},             // the maker's promise is taken
        {USAGE_INDICES_IN_RANGE, 3, 5, RDERR_INVALIDCALL},  // still no reading past the vertex buffer
    };
    // One scene spans all the cases, so no draw is refused for being outside a scene.
    ASSERT_EQ(device->beginScene(), RD_OK);
    for (const Case& c : cases) {
        // Built anew for each case and released at the end of the turn.
        BoundQuad quad(device, c.usage, c.lastIndex);
        EXPECT_EQ(device->drawIndexedPrimitive(PT_TRIANGLELIST, 0, c.vertexCount, 0, 2), c.expected)
            << "usage " << c.usage << ", " << c.vertexCount << " vertices";
        // Starting at index 1, six indices would end at 7, past the six in the buffer. The
        // in-range promise covers index values, not how many indices are read, so this fails in
        // each case.
        EXPECT_EQ(device->drawIndexedPrimitive(PT_TRIANGLELIST, 0, c.vertexCount, 1, 2), RDERR_INVALIDCALL)
            << "indices past the buffer, usage " << c.usage;
        // Unbinds both buffers before the quad's destructor releases them at the end of this turn.
        device->setStreamSource(0, nullptr, 0);
        device->setIndices(nullptr, 0);
    }
    device->endScene();
}

TEST_F(NullDevice, BuffersTellWhatWasWrittenSinceTheBackEndTookThem)
{
    iRDVertexBuffer* vb = nullptr;
    ASSERT_EQ(device->createVertexBuffer(256, USAGE_DYNAMIC, SPRITE_FVF, POOL_DEFAULT, &vb), RD_OK);
    // The written range, the discard mark and the version counter are reached through the
    // implementation class.
    auto* b = static_cast<cRDVertexBufferImpl*>(vb);
    void* p = nullptr;
    // A discarding lock of the whole buffer of which only the start is written.
    ASSERT_EQ(vb->lock(0, 0, &p, LOCK_DISCARD), RD_OK);
    // The argument counts bytes from the start of the lock, so only 0..96 of the 256 locked bytes
    // become dirty.
    ASSERT_EQ(vb->unlockWritten(96), RD_OK);
    EXPECT_EQ(b->dirtyBegin(), 0u);
    EXPECT_EQ(b->dirtyEnd(), 96u);
    EXPECT_TRUE(b->discarded());
    // A later plain lock adds its range; a claim beyond the lock is cut to it.
    ASSERT_EQ(vb->lock(160, 32, &p, 0), RD_OK);
    // The claim of 1000 is cut to the 32 locked bytes, which end at 160 + 32 = 192. The buffer
    // keeps one range, so joining 0..96 and 160..192 gives 0..192, including the unwritten gap
    // between them.
    ASSERT_EQ(vb->unlockWritten(1000), RD_OK);
    EXPECT_EQ(b->dirtyBegin(), 0u);
    EXPECT_EQ(b->dirtyEnd(), 192u);
    // Plays the back end's part after it has copied the data: the version is noted as taken, the
    // range becomes empty and the discard mark goes.
    b->uploaded();
    EXPECT_EQ(b->uploadedVersion, b->version());
    EXPECT_EQ(b->dirtyEnd(), b->dirtyBegin());
    EXPECT_FALSE(b->discarded());
    // unlock() counts the whole locked range as written.
    ASSERT_EQ(vb->lock(64, 0, &p, 0), RD_OK);
    // The lock had size 0 at offset 64, which reaches to the buffer's end, so the range is
    // 64..256.
    ASSERT_EQ(vb->unlock(), RD_OK);
    EXPECT_EQ(b->dirtyBegin(), 64u);
    EXPECT_EQ(b->dirtyEnd(), 256u);
    EXPECT_EQ(vb->unlockWritten(0), RDERR_INVALIDCALL) << "not locked";
    vb->release();
}

TEST_F(NullDevice, ClearFillsTheBackBufferAndTheTargetReadsBack)
{
    device->clear(0, nullptr, CLEAR_TARGET, 0xFF102030u, 1.0f, 0);
    // The right and bottom edges are exclusive: the bars cover columns 0-1 and 14-15 over the full
    // height of 8.
    const sRDRect bars[2] = {{0, 0, 2, 8}, {14, 0, 16, 8}};
    device->clear(2, bars, CLEAR_TARGET, 0xFFAABBCCu, 1.0f, 0);
    EXPECT_EQ(device->pixel(0, 0), 0xFFAABBCCu);
    EXPECT_EQ(device->pixel(1, 7), 0xFFAABBCCu);
    // Column 2 is the first one outside the left bar, so it keeps the colour of the first clear.
    EXPECT_EQ(device->pixel(2, 0), 0xFF102030u);
    EXPECT_EQ(device->pixel(15, 3), 0xFFAABBCCu);
    // A count of 1 with no rectangle array is refused, unlike the count of 0 above.
    EXPECT_EQ(device->clear(1, nullptr, CLEAR_TARGET, 0, 1.0f, 0), RDERR_INVALIDCALL);

    iRDSurface* target = nullptr;
    iRDSurface* image = nullptr;
    ASSERT_EQ(device->getRenderTarget(&target), RD_OK);
    ASSERT_EQ(device->createImageSurface(4, 2, PF_X8R8G8B8, &image), RD_OK);
    // Columns 1 to 4 and rows 0 to 1, exactly the 4x2 size of the image. It starts at 1 so that a
    // copy ignoring the source offset would show.
    const sRDRect rect{1, 0, 5, 2};
    const sRDPoint origin{0, 0};
    ASSERT_EQ(device->copyRects(target, &rect, 1, image, &origin), RD_OK);
    sLockedRect locked;
    ASSERT_EQ(image->lockRect(locked, nullptr, LOCK_READONLY), RD_OK);
    const auto* px = static_cast<const uint8_t*>(locked.bits);
    // Four pixels of four bytes each. The byte offsets below rely on this.
    EXPECT_EQ(locked.pitch, 16);
    // Pixel (0,0) of the copy is back-buffer pixel (1,0): a bar.
    EXPECT_EQ(px[0], 0xCC);
    // Bytes lie in memory as blue, green, red, alpha, so 0xFFAABBCC reads back as CC, BB, AA, FF.
    EXPECT_EQ(px[1], 0xBB);
    EXPECT_EQ(px[2], 0xAA);
    EXPECT_EQ(px[3], 0xFF);
    // Pixel (1,1) is back-buffer (2,1): the first clear.
    EXPECT_EQ(px[16 + 4], 0x30);
    image->unlockRect();
    // One column wider than the 16-pixel back buffer.
    const sRDRect tooBig{0, 0, 17, 2};
    EXPECT_EQ(device->copyRects(target, &tooBig, 1, image, &origin), RDERR_INVALIDCALL);
    image->release();
    // getRenderTarget gives the caller a reference, which has to be released like that of a
    // created surface.
    target->release();
}

TEST_F(NullDevice, LossAndResetKeepManagedTexturesAndRequireDefaultPoolRelease)
{
    iRDTexture* texture = nullptr;
    ASSERT_EQ(device->createTexture(2, 2, 1, 0, PF_A8R8G8B8, POOL_MANAGED, &texture), RD_OK);
    sLockedRect locked;
    ASSERT_EQ(texture->lockRect(0, locked, nullptr, 0), RD_OK);
    // 2x2 pixels of four bytes make 16 bytes, the whole level.
    std::memset(locked.bits, 0x5A, 16);
    texture->unlockRect(0);
    iRDVertexBuffer* vb = nullptr;
    ASSERT_EQ(device->createVertexBuffer(64, USAGE_DYNAMIC, SPRITE_FVF, POOL_DEFAULT, &vb), RD_OK);
    device->setRenderState(RS_ALPHAREF, 128);
    // Bound so that the end of the test can show that reset clears the binding but not the
    // texture's pixels.
    device->setTexture(0, texture);

    // False means lost and not yet resettable; setResettable(true) below moves the device to the
    // second stage.
    device->loseDevice(false);
    EXPECT_EQ(device->present(), RDERR_DEVICELOST);
    EXPECT_EQ(device->testCooperativeLevel(), RDERR_DEVICELOST);
    sPresentParams params = device->getPresentParams();
    EXPECT_EQ(device->reset(params), RDERR_DEVICELOST) << "not yet resettable";
    device->setResettable(true);
    EXPECT_EQ(device->testCooperativeLevel(), RDERR_DEVICENOTRESET);

    EXPECT_EQ(device->reset(params), RDERR_INVALIDCALL) << "a default-pool buffer is still alive";
    vb->release();
    // Makes one reset fail. The buffer is already released, so this refusal has no other cause,
    // and the later reset goes through.
    device->failNextReset();
    EXPECT_EQ(device->reset(params), RDERR_INVALIDCALL) << "scripted failure";
    // A failed reset leaves the device lost, so the caller can try again.
    EXPECT_TRUE(device->isLost());
    // A new width shows that reset takes over its parameters: the back buffer grows from 16x8 to
    // 32x8 pixels.
    params.backBufferWidth = 32;
    ASSERT_EQ(device->reset(params), RD_OK);
    EXPECT_FALSE(device->isLost());
    EXPECT_EQ(device->testCooperativeLevel(), RD_OK);
    EXPECT_EQ(device->present(), RD_OK);
    EXPECT_EQ(device->backBuffer().size(), 32u * 8u);

    // States are back to their defaults, the managed texture kept its pixels.
    uint32_t v = 1;
    device->getRenderState(RS_ALPHAREF, &v);
    // v was set to 1 beforehand, so the 0 must have come from the device, replacing the 128 set
    // before the loss.
    EXPECT_EQ(v, 0u);
    EXPECT_EQ(device->state().textures[0], nullptr);
    ASSERT_EQ(texture->lockRect(0, locked, nullptr, LOCK_READONLY), RD_OK);
    // The last of the 16 bytes written before the loss.
    EXPECT_EQ(static_cast<uint8_t*>(locked.bits)[15], 0x5A);
    texture->unlockRect(0);
    texture->release();
}

TEST_F(NullDevice, VertexShadersNeedAValidStreamAndDeclaration)
{
    std::vector<uint32_t> tokens;
    std::string error;
    ASSERT_TRUE(VS::assemble("vs.1.1\nm4x4 oPos, v0, c0\nmov oD0, v5\nmov oT0, v7\n", tokens, &error)) << error;
    // The elements take 12 + 4 + 8 + 8 = 32 bytes, the stride expected below. Register 8 is
    // declared but not read by the shader, and still counts.
    const uint32_t decl[] = {declStream(0), declReg(0, DECLTYPE_FLOAT3), declReg(5, DECLTYPE_COLOR),
                             declReg(7, DECLTYPE_FLOAT2), declReg(8, DECLTYPE_FLOAT2), declEnd()};
    uint32_t handle = 0;
    // The size is passed in bytes, four per token.
    ASSERT_EQ(device->createVertexShader(decl, tokens.data(), static_cast<uint32_t>(tokens.size() * 4), &handle, 0), RD_OK);
    EXPECT_EQ(handle & 1, 1u) << "handles are odd so they never look like a vertex format";
    EXPECT_EQ(device->findShader(handle)->declaredStride, 32u);
    EXPECT_EQ(device->findShader(handle)->tokens, tokens);
    EXPECT_EQ(device->setVertexShader(handle), RD_OK);
    // Adding 2 keeps the number odd, so it still looks like a handle, but one that was not handed
    // out.
    EXPECT_EQ(device->setVertexShader(handle + 2), RDERR_INVALIDCALL);

    uint32_t second = 0;
    tokens.pop_back();  // no end token within the size
    EXPECT_EQ(device->createVertexShader(decl, tokens.data(), static_cast<uint32_t>(tokens.size() * 4), &second, 0),
              RDERR_INVALIDCALL);
    // A refused creation leaves the caller's handle as it was, and the live count below shows no
    // shader was kept.
    EXPECT_EQ(second, 0u);
    EXPECT_EQ(device->liveVertexShaderCount(), 1u);
    EXPECT_EQ(device->deleteVertexShader(handle), RD_OK);
    EXPECT_EQ(device->liveVertexShaderCount(), 0u);
    // The deleted shader was the bound one, so deleting it also resets the binding to 0.
    EXPECT_EQ(device->state().vertexShader, 0u);

    // A comment may hold the end token's value: the kept stream goes on to the real end.
    tokens.push_back(VS::END_TOKEN);
    std::vector<uint32_t> commented = tokens;
    // The first token announces a comment of two tokens. The end token's value inside it is data,
    // so a plain search for that value would cut the stream short.
    const uint32_t comment[] = {0x0002FFFE, VS::END_TOKEN, 0x12345678};
    // Placed right after the version token, which has to stay first.
    commented.insert(commented.begin() + 1, std::begin(comment), std::end(comment));
    ASSERT_EQ(device->createVertexShader(decl, commented.data(), static_cast<uint32_t>(commented.size() * 4), &handle, 0), RD_OK);
    EXPECT_EQ(device->findShader(handle)->tokens, commented);
}

TEST(NullRenderSystem, CreationCanBeMadeToFail)
{
    cNullRenderSystem system;
    sPresentParams params;
    params.backBufferWidth = 8;
    params.backBufferHeight = 8;
    // A non-null value that is not dereferenced; finding null afterwards proves that createDevice
    // wrote the pointer.
    iRenderDevice* device = reinterpret_cast<iRenderDevice*>(1);
    // Makes one creation report success without giving a device, so checking the result code alone
    // is not enough for a caller.
    system.noDeviceTimes = 1;
    EXPECT_EQ(system.createDevice(nullptr, CREATE_HARDWARE_VERTEXPROCESSING, params, &device), RD_OK);
    EXPECT_EQ(device, nullptr);
    system.createResult = RDERR_NOTAVAILABLE;
    EXPECT_EQ(system.createDevice(nullptr, CREATE_SOFTWARE_VERTEXPROCESSING, params, &device), RDERR_NOTAVAILABLE);
    // The flags are noted even when the creation fails, so a test can see which kind of device was
    // asked for last.
    EXPECT_EQ(system.lastCreateFlags, static_cast<uint32_t>(CREATE_SOFTWARE_VERTEXPROCESSING));
}
