// The character's authored side: the cartoon schoolchild built from flat shapes (one signed-distance
// shader source, built for each large shape and once for all the small ones, draws every part), its
// twelve boy and twelve girl stage templates registered by the paths the character configuration
// names, its animator controllers and poses, and its spot beside the table.
#pragma once

#include <array>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/Color.h"

#include "engine/Component.h"
#include "kit/RoleConfig.h"

class PlayController;
class Role;

namespace engine {
class Camera;
class GameObject;
class Material;
class MeshRenderer;
class Transform;
}  // namespace engine

// The pose of the puppet for one frame. The animator's clips write the channels (through the bindings
// "RolePuppet.<channel>"); after every frame the puppet turns them into its parts and puts each channel
// back to rest, so a clip moves only what it names.
class RolePuppet : public engine::Component {
public:
    enum Channel : int {
        BodyY,       // world-ish units the whole body rises (a jump)
        BodySquash,  // vertical scale of the body, 1 at rest
        BodyTilt,    // degrees, positive leans to the character's left (screen right)
        HeadTilt,    // degrees
        HeadY,       // units the head rises on the neck
        ArmL,        // degrees the screen-left arm swings out and up from hanging
        ArmR,        // the screen-right arm
        MouthCurve,  // -1 frown .. 1 broad smile
        MouthOpen,   // 0 closed .. 1 wide open
        BrowLift,    // units the brows rise
        BrowTilt,    // -1 cross .. 1 worried (inner ends up)
        EyeOpen,     // 0 shut .. 1 open
        EyeHappy,    // 1 draws the eyes as smiling arcs
        LookUp,      // -1 down .. 1 up, added to where the eyes look
        Thought,     // 0 .. 1 size of the thought bubble
        Sparkle,     // 0 .. 1 stars around the head
        Tear,        // 0 .. 1 a drop on the cheek
        Blush,       // 0 .. 1 cheek colour
        ChannelCount
    };
    static constexpr std::array<std::string_view, ChannelCount> ChannelNames = {
        "BodyY",    "BodySquash", "BodyTilt",  "HeadTilt", "HeadY",    "ArmL",
        "ArmR",     "MouthCurve", "MouthOpen", "BrowLift", "BrowTilt", "EyeOpen",
        "EyeHappy", "LookUp",     "Thought",   "Sparkle",  "Tear",     "Blush"};
    static float RestValue(Channel channel);

    std::array<float, ChannelCount> channels{};
    float blinkPhase = 0;  // seconds added to the clock so that two puppets do not blink together

    // The parts the channels move; set by the builder.
    engine::Transform* body = nullptr;
    engine::Transform* head = nullptr;
    engine::Transform* armL = nullptr;
    engine::Transform* armR = nullptr;
    engine::Transform* browL = nullptr;
    engine::Transform* browR = nullptr;
    engine::Transform* thought = nullptr;
    engine::Transform* sparkle = nullptr;
    engine::Transform* tear = nullptr;
    // The character draws both eyes (and both cheeks) in the L renderer and leaves R null; a figure
    // built part by part (the teacher) sets both.
    engine::MeshRenderer* eyeL = nullptr;
    engine::MeshRenderer* eyeR = nullptr;
    engine::MeshRenderer* mouth = nullptr;
    engine::MeshRenderer* cheekL = nullptr;
    engine::MeshRenderer* cheekR = nullptr;
    float headRestY = 0, browRestY = 0, bodyRestY = 0;
    float thinkSide = 1;  // +1: the bubble floats to screen right

    // Applies the channels now (the frame's LateUpdate does it too) and leaves them at rest.
    void Apply();
    void ResetChannels();

protected:
    void Awake() override { ResetChannels(); }
    // Poses per second of an idle loop (the standing breath, a held thought): slow enough a motion that
    // a few poses a second read as smooth, and each one is a whole frame drawn.
    static constexpr float IdleRate = 4.f;
    // Applies the channels; in an idle loop with nothing else changed, only at IdleRate.
    void LateUpdate() override;

private:
    static bool EyesShut(float clock);
    // True while the last pose still stands for this frame: the same idle loop, the same look and
    // thinking side, the eyes as they were, and less than a slow pose's time gone.
    bool PoseStands(float now) const;
    float appliedAt_ = -1;  // unscaled seconds of the last Apply from LateUpdate
    bool shutApplied_ = false;  // the eyes as the last Apply left them
    // What the last Apply posed besides the channels: the animator's state and the parameters it read.
    const void* posedController_ = nullptr;
    std::string_view posedState_;  // a name held by that controller
    float posedLook_ = 0, posedBlend_ = 0;
    int posedThinkDir_ = 0;
};

class RoleScene {
public:
    RoleScene() = delete;

    // The part shader's shapes (its PART_SHAPE values).
    enum class PartShape : int {
        Ellipse = 0,
        Box = 1,  // params: corner, top width scale, v-neck depth, v-neck half width
        Mouth = 2,
        Eye = 3,
        Brow = 4,
        Fringe = 5,
        Tie = 6,
        Star = 7,
        Drop = 8,
        Cloud = 9,
        Board = 10,
        Vee = 11
    };
    // One flat shape of a figure, puppet units.
    struct PartLook {
        PartShape shape = PartShape::Ellipse;
        glm::vec2 centre{0.f};
        glm::vec2 size{0.1f};
        engine::Color colour;
        engine::Color colour2{0.15f, 0.1f, 0.12f, 1.f};
        glm::vec4 params{0.f};
        glm::vec4 params2{0.f};
        float outline = 0.035f;
        float rotation = 0;  // degrees
    };
    // A part drawn with the character's shader as the interface draws it (no depth test; the canvas's
    // order decides), for figures other than the character: the teacher. order stacks the parts of
    // one figure, later on top.
    static engine::MeshRenderer* UIPart(engine::GameObject* parent, const char* name, const PartLook& look,
                                        int order);

    // The part shader for one shape: "Glassworks/RolePart" draws ellipses, the box and the hair have
    // their own ("Glassworks/RolePart_Box", "Glassworks/RolePart_Fringe"), and so does a box with
    // trim, a v-neck, pleats or a stripe ("Glassworks/RolePart_BoxTrim"). Every other shape is small
    // and shares "Glassworks/RolePart_Small", which draws the shape its material's "_Shape" names.
    static std::string ShaderName(PartShape shape, bool trim = false);

    // The part shaders, the channel bindings and the 24 templates "Role/Boy_<Stage>" and
    // "Role/Girl_<Stage>" (as well as any other path the shipped Male and Female records name).
    static void Register();
    // The template path the builders answer for a stage and gender.
    static std::string TemplatePath(RoleStage stage, GenderType gender);

    // Gives back previous (may be null), takes the character for the level being played and the chosen
    // gender from the factory, stands it at the spot behind the table facing camera, shows it in-game,
    // resets it and hands it to play. Null (and play's character cleared) when no template can be made.
    static Role* Build(PlayController* play, engine::Camera* camera, Role* previous = nullptr);
    // Where the character stands: centred above the back row, behind the table, facing camera; made on
    // first use and kept.
    static engine::Transform* TableSpot(engine::Camera* camera);
    // The puppet's height in its own units at a stage (feet to the top of the head or cap).
    static float ModelHeight(RoleStage stage, GenderType gender);
};
