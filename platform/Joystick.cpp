#include "platform/Joystick.h"

#include <SDL.h>

namespace {

SDL_Joystick* js(void* p) { return static_cast<SDL_Joystick*>(p); }

} // namespace

bool initJoystickSubsystem()
{
    static const bool ok = [] {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        return SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    }();
    return ok;
}

Joystick::~Joystick() { close(); }

int Joystick::count()
{
    if (!initJoystickSubsystem())
        return 0;
    SDL_JoystickUpdate();
    const int n = SDL_NumJoysticks();
    return n < 0 ? 0 : n;
}

bool Joystick::open(int deviceIndex)
{
    close();
    if (!initJoystickSubsystem() || deviceIndex < 0 || deviceIndex >= SDL_NumJoysticks())
        return false;
    joy_ = SDL_JoystickOpen(deviceIndex);
    return joy_ != nullptr;
}

void Joystick::close()
{
    if (joy_)
        SDL_JoystickClose(js(joy_));
    joy_ = nullptr;
}

QString Joystick::name() const
{
    const char* n = joy_ ? SDL_JoystickName(js(joy_)) : nullptr;
    return n ? QString::fromUtf8(n) : QString();
}

int Joystick::numAxes() const { return joy_ ? SDL_JoystickNumAxes(js(joy_)) : 0; }

int Joystick::numButtons() const { return joy_ ? SDL_JoystickNumButtons(js(joy_)) : 0; }

int16_t Joystick::axis(int i) const
{
    if (!joy_ || i < 0 || i >= numAxes())
        return 0;
    SDL_JoystickUpdate();
    return SDL_JoystickGetAxis(js(joy_), i);
}

bool Joystick::button(int i) const
{
    if (!joy_ || i < 0 || i >= numButtons())
        return false;
    SDL_JoystickUpdate();
    return SDL_JoystickGetButton(js(joy_), i) != 0;
}

JoystickState Joystick::state() const
{
    JoystickState st;
    if (!joy_)
        return st;
    SDL_JoystickUpdate();
    SDL_Joystick* j = js(joy_);
    if (!SDL_JoystickGetAttached(j))
        return st;
    st.ok = true;
    st.numAxes = SDL_JoystickNumAxes(j);
    for (int i = 0; i < int(st.axes.size()) && i < st.numAxes; ++i)
        st.axes[size_t(i)] = SDL_JoystickGetAxis(j, i);
    const int nb = SDL_JoystickNumButtons(j);
    for (int i = 0; i < nb && i < 32; ++i)
        if (SDL_JoystickGetButton(j, i))
            st.buttons |= 1u << i;
    if (SDL_JoystickNumHats(j) > 0)
        st.hat = SDL_JoystickGetHat(j, 0);
    return st;
}
