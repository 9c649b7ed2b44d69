#pragma once
// What start-up knows of a splash window it may hold: Hide takes the splash off the screen,
// destroys its window and frees the object, so the holder only has to forget it.

class StartupSplash {
public:
    virtual void Hide() = 0;

protected:
    ~StartupSplash() = default;
};
