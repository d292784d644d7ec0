// What the play rules ask of the character beside the table: where to look and how to react. The
// character component implements it; until one is set the play controller simply skips the calls.
#pragma once

class IRole {
public:
    virtual ~IRole() = default;

    // Turns the eyes toward target (0 the far left bottle, 1 the far right, 0.5 ahead) over duration
    // seconds.
    virtual void LookAt(float target, float duration) = 0;
    virtual void Sad() = 0;
    virtual void Happy() = 0;
    virtual void Celebrate() = 0;
    // Celebrate after delay seconds of game time.
    virtual void DelayCelebrate(float delay) = 0;
};
