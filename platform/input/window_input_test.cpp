/*
 * Feeds hand-made SDL events through WindowInput and checks what the Input queries then report. A
 * frame handles its events, calls EndFrame and ticks the world, in that order, so that the touches
 * and moves injected by the first two are applied by the tick. The surface doubles window points
 * and flips y against a height of 960, which gives the pixel positions the tests expect.
 */
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/input/window_input.h"
#include "platform/testing/world.h"
#include "platform/ui/ui_systems.h"

using namespace platform;

namespace {

// Positions in these helpers are window points with y down, as SDL gives them.
SDL_Event Button(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event Motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    return e;
}

SDL_Event Wheel(float notches, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = notches;
    e.wheel.mouseX = x;
    e.wheel.mouseY = y;
    return e;
}

class WindowInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallUiSystems();
        input.SetSurface(2.0f, 960);  // a window of 270 x 480 points drawn at 540 x 960 pixels
    }
    // One frame: its events, then the frame loop.
    void Frame(std::initializer_list<SDL_Event> events) {
        // Every event must be accepted, so one that asks to close cannot go through here.
        for (const SDL_Event& e : events) EXPECT_TRUE(input.Handle(e));
        input.EndFrame();
        world.Tick();
    }
    platform::testing::World world;
    WindowInput input;
};

TEST_F(WindowInputTest, LeftButtonIsTheFirstTouchInScreenPixelsWithYUp) {
    Frame({Button(SDL_MOUSEBUTTONDOWN, 10, 20)});
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // (10, 20) doubled is (20, 40), and 960 - 40 is 920.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(20.0f, 920.0f));
    EXPECT_TRUE(Input::GetMouseButtonDown(0)) << "the first touch is also the primary button";

    // Both motions fall into one step, and the position is that of the last: 40 * 2 is 80 and 960
    // - 25 * 2 is 910.
    Frame({Motion(30, 20), Motion(40, 25)});
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(80.0f, 910.0f));

    // The release injects a move and then the lift; the lift decides the phase.
    Frame({Button(SDL_MOUSEBUTTONUP, 40, 25)});
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Frame({});
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(WindowInputTest, AClickWithinOneFrameIsStillSeenDownThenUp) {
    // The lift would undo the touch made in the same step, so it is held back until the empty
    // frame.
    Frame({Button(SDL_MOUSEBUTTONDOWN, 10, 20), Button(SDL_MOUSEBUTTONUP, 10, 20)});
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frame({});
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(WindowInputTest, OtherButtonsAreMouseButtonsNotTouches) {
    Frame({Button(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT)});
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    // The press itself brings the pointer along; no motion event came before it.
    EXPECT_EQ(Input::MousePosition(), Vector3(20.0f, 920.0f, 0.0f));
}

TEST_F(WindowInputTest, KeysBecomeKeyCodesAndEscapeIsTheBackKey) {
    // The cases cover both ends of the letter run, a digit, the last function key and single
    // entries of the switch.
    const struct {
        SDL_Keycode sdl;
        KeyCode key;
    } cases[] = {{SDLK_ESCAPE, KeyCode::Escape}, {SDLK_AC_BACK, KeyCode::Escape}, {SDLK_a, KeyCode::A},
                 {SDLK_z, KeyCode::Z},           {SDLK_7, KeyCode::Alpha7},      {SDLK_F12, KeyCode::F12},
                 {SDLK_RETURN, KeyCode::Return}, {SDLK_KP_ENTER, KeyCode::KeypadEnter},
                 {SDLK_LEFT, KeyCode::LeftArrow}, {SDLK_RSHIFT, KeyCode::RightShift}};
    for (const auto& c : cases) {
        Frame({Key(SDL_KEYDOWN, c.sdl)});
        EXPECT_TRUE(Input::GetKeyDown(c.key)) << SDL_GetKeyName(c.sdl);
        // Each key is released before the next case, since Escape comes up twice and must read as
        // newly pressed both times.
        Frame({Key(SDL_KEYUP, c.sdl)});
        EXPECT_TRUE(Input::GetKeyUp(c.key)) << SDL_GetKeyName(c.sdl);
    }
    EXPECT_FALSE(WindowInput::KeyFor(SDLK_VOLUMEUP)) << "keys the platform has no code for are left out";
}

TEST_F(WindowInputTest, WheelIsAPinchThatSpreadsTheFingersAndCancelsThemWhenQuiet) {
    Frame({Wheel(1.0f, 100, 200)});
    ASSERT_EQ(Input::TouchCount(), 2);
    const auto spread = [] { return Vector2::Distance(Input::GetTouch(0).position, Input::GetTouch(1).position); };
    EXPECT_EQ(spread(), WindowInput::kPinchSpread);
    // The pointer at (100, 200) is (200, 560) on the screen, halfway between the fingers.
    EXPECT_EQ((Input::GetTouch(0).position + Input::GetTouch(1).position) * 0.5f, Vector2(200.0f, 560.0f));
    // The fingers went down 200 apart; this frame brings them to the 224 the notch asked for.
    Frame({});
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_GT(spread(), WindowInput::kPinchSpread) << "turning away from the user spreads the fingers";
    const float wide = spread();
    // The pinch is already running, so its fingers move in this very frame, to about 170. The
    // empty frame after it is the first quiet one.
    Frame({Wheel(-2.0f, 100, 200)});
    Frame({});
    EXPECT_LT(spread(), wide) << "and towards the user pinches them";
    // One quiet frame has passed already, so the sixth turn is the seventh quiet frame, the first
    // above the limit of 6. The loop allows one turn more, so a late cancel fails the check
    // instead of looping on.
    int quiet = 0;
    for (; quiet <= WindowInput::kPinchQuietFrames && Input::GetTouch(0).phase != TouchPhase::Canceled; ++quiet)
        Frame({});
    EXPECT_EQ(quiet, WindowInput::kPinchQuietFrames);
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled) << "so that the pretend fingers click nothing";
    Frame({});
    EXPECT_EQ(Input::TouchCount(), 0);
}

// Both closing events go straight to Handle, whose false result is what is tested.
TEST_F(WindowInputTest, ClosingTheWindowAsksToClose) {
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    EXPECT_FALSE(input.Handle(close));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(input.Handle(quit));
}

}  // namespace
