// Scene cameras: the view and projection matrices (left-handed, row
// vectors) against hand-computed values, lazy recomputation, and loading
// from configuration.

#include "core/UIni.h"
#include "render/Camera.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Checks the scene camera's matrices against values worked out by hand, together with its two
// out-of-date flags and its loading from an ini section. The tests set camera fields, fetch a
// matrix and compare it element by element, or send world points through it and read the view
// coordinates. Fetching a matrix lowers its flag, so two of the tests fetch both matrices first
// and then see which later call raises which flag.
void expectMatrix(const Matrix4& actual, const std::vector<float>& expected, float tolerance = 1e-5f)
{
    // The expected values run row by row and there must be sixteen of them. The label counts from
    // 1, so i = 14 is reported as element _43.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i / 4][i % 4], expected[i], tolerance) << "element _" << (i / 4 + 1) << (i % 4 + 1);
}

Vector3 transformed(Vector3 point, const Matrix4& m)
{
    return point.transformCoords(m);
}

std::unique_ptr<cUIni> memoryIni(const std::u16string& text)
{
    // The byte buffer dies when this function returns, so the ini object has to be done with it by
    // the end of its constructor.
    std::vector<uint8_t> bytes = cUIni::encodeText(text);
    return std::make_unique<cUIni>(u"memory.ini", bytes.data(), bytes.size());
}
} // namespace

TEST(CameraTest, NewCameraLooksAlongZWithANinetyDegreePerspective)
{
    G3D::cCamera camera;
    EXPECT_TRUE(camera.isViewOutOfDate());
    EXPECT_TRUE(camera.isProjOutOfDate());
    expectMatrix(camera.getViewTransform(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    // cot(45 deg) = 1, aspect 800/600, depth 100/99.9 and -0.1 * 100/99.9.
    expectMatrix(camera.getProjTransform(),
                 {0.75f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 100.0f / 99.9f, 1, 0, 0, -10.0f / 99.9f, 0});
    EXPECT_FALSE(camera.isViewOutOfDate());
    EXPECT_FALSE(camera.isProjOutOfDate());
}

TEST(CameraTest, PlacedAndTurnedCameraGivesTheLookAtView)
{
    // At (1, 2, 3), turned 90 degrees about Y: it looks along world +X, and
    // its right-hand side is world -Z.
    G3D::cCamera camera;
    camera.setPosition(Vector3(1, 2, 3));
    camera.setYaw(90.0f);
    const Matrix4& view = camera.getViewTransform();
    expectMatrix(view, {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 3, -2, -1, 1});

    // Ten units along world +X from the camera comes out as pure depth: z = 11 - 1 = 10.
    const Vector3 ahead = transformed(Vector3(11, 2, 3), view);
    EXPECT_NEAR(ahead.x, 0.0f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.0f, 1e-5f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-5f);
    // Two units towards world -Z is two units to the right: x = -1 + 3 = 2 by the third and fourth
    // rows.
    const Vector3 right = transformed(Vector3(1, 2, 1), view);
    EXPECT_NEAR(right.x, 2.0f, 1e-5f);
    EXPECT_NEAR(right.z, 0.0f, 1e-5f);

    // Pitch 90 (nose down about X): looks along -Y, with +Z as up.
    G3D::cCamera down;
    down.setPitch(90.0f);
    const Vector3 below = transformed(Vector3(0, -5, 0), down.getViewTransform());
    EXPECT_NEAR(below.x, 0.0f, 1e-5f);
    EXPECT_NEAR(below.y, 0.0f, 1e-5f);
    EXPECT_NEAR(below.z, 5.0f, 1e-5f);
    const Vector3 upward = transformed(Vector3(0, 0, 1), down.getViewTransform());
    EXPECT_NEAR(upward.y, 1.0f, 1e-5f);
}

TEST(CameraTest, OrthographicProjectionAndLazyRecomputation)
{
    G3D::cCamera camera;
    // Both flags must be down before the setters run, or a raised flag would prove nothing.
    camera.getViewTransform();
    camera.getProjTransform();

    // Projection setters leave the view up to date, and the other way round.
    camera.setUsePerspective(false);
    EXPECT_TRUE(camera.isProjOutOfDate());
    EXPECT_FALSE(camera.isViewOutOfDate());
    expectMatrix(camera.getProjTransform(),
                 {2.0f / 800, 0, 0, 0, 0, 2.0f / 600, 0, 0, 0, 0, 1.0f / 99.9f, 0, 0, 0, -0.1f / 99.9f, 1});

    // With a 600 x 600 viewport the aspect is 1, so both scales are cot(30 deg). The depth terms
    // are 11 / (11 - 1) = 1.1 and -1 * 1.1.
    camera.setUsePerspective(true);
    camera.setFov(60.0f);
    camera.setViewportWidth(600.0f);
    camera.setZNear(1.0f);
    camera.setZFar(11.0f);
    const float cot30 = 1.7320508f;
    expectMatrix(camera.getProjTransform(), {cot30, 0, 0, 0, 0, cot30, 0, 0, 0, 0, 1.1f, 1, 0, 0, -1.1f, 0});

    camera.setRoll(10.0f);
    EXPECT_TRUE(camera.isViewOutOfDate());
    EXPECT_FALSE(camera.isProjOutOfDate());
}

TEST(CameraTest, LoadsItsKeysAndKeepsWhatIsMissing)
{
    std::unique_ptr<cUIni> ini = memoryIni(u"[cam]\r\nposition = 1, 2, 3\r\nyaw = 90\r\nuse_perspective = 0\r\n"
                          u"viewport_width = 400\r\nz_far = 50\r\n[empty]\r\n");
    G3D::cCamera camera;
    camera.getViewTransform();
    camera.getProjTransform();
    // The field of view is moved off its default of 90 and has no key in the section, so finding
    // 45 after the load shows that a missing key keeps the current value, not the default.
    camera.setFov(45.0f);
    camera.loadUIni(ini.get(), u"cam");
    EXPECT_EQ(camera.getPosition(), Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(camera.getYaw(), 90.0f);
    EXPECT_FLOAT_EQ(camera.getPitch(), 0.0f);
    EXPECT_FALSE(camera.isUsePerspective());
    EXPECT_FLOAT_EQ(camera.getFov(), 45.0f);
    EXPECT_FLOAT_EQ(camera.getViewportWidth(), 400.0f);
    EXPECT_FLOAT_EQ(camera.getViewportHeight(), 600.0f);
    EXPECT_FLOAT_EQ(camera.getZNear(), 0.1f);
    EXPECT_FLOAT_EQ(camera.getZFar(), 50.0f);
    EXPECT_TRUE(camera.isViewOutOfDate());
    EXPECT_TRUE(camera.isProjOutOfDate());
    // 2 / 400 needs both loaded keys: the orthographic mode and the new width.
    EXPECT_FLOAT_EQ(camera.getProjTransform()._11, 2.0f / 400.0f);

    camera.loadUIni(ini.get(), u"empty");
    EXPECT_EQ(camera.getPosition(), Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(camera.getViewportWidth(), 400.0f);
}
