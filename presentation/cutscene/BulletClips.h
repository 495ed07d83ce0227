#pragma once
// Bullet comments in story cutscenes: lines of text that fly across the
// screen or stand as coloured stacks. The group's actor is a panel on a UI
// canvas; its first child's first child is the text the clips write to (for
// tiled lines a template that is copied, with the manager on the first child).

#include <string>
#include <vector>

#include "engine/cutscene/Cutscene.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/ui/graphics/Text.h"

// What every bullet clip shares: the text it found and its look.
class BulletClipBase : public engine::CutsceneClip {
public:
    int fontSize = 40;                              // Font size.
    bool useBold = false;                           // Bold, else normal.
    bool useOutline = false;                        // Add an outline while shown.
    engine::Color outlineColor = engine::Color::white();  // Outline colour.
    engine::Vec2 outlineEffectDistance{1.0f, -1.0f};      // Outline distance.
    engine::Ref<engine::Text> text;                 // The text found at entry.
    float _length = 5.0f;                           // Clip length.

    float length() const override { return _length; }
    void SetLength(float s) override { _length = s; }

protected:
    // The text on the actor's first child's first child, or null.
    engine::Text* FindText() const;
    // Activates the text's object and sets text, size, style, colour (when
    // given) and the outline.
    void Dress(engine::Text* t, const std::string& shown, int size, const engine::Color* colour);
    void RemoveOutline();
    void MissingText() const;
};

// Right to left across the screen at a height given as a ratio of it.
class NormalBulletScript : public BulletClipBase {
public:
    int width = 100;                       // Text width; 100 when 0 or less.
    float ratioOfScreenHeight = 0.5f;      // 0 bottom, 0.5 middle, 1 top.
    std::string content = "默认弹幕内容";  // The line.
    engine::Color color = engine::Color::white();  // Text colour.
    engine::Vec2 startPos{0.0f};           // Path start (anchored position).
    engine::Vec2 endPos{0.0f};             // Path end.

    void OnEnter() override;
    void OnUpdate(float time, float deltaTime) override;
    void OnExit() override;
};

// Corner to corner along the screen diagonal, turned to follow it.
class DiagonalBulletScript : public BulletClipBase {
public:
    bool fromTop = true;                            // From the top right, else the bottom right.
    std::string content;                            // The line.
    engine::Color color = engine::Color::white();   // Text colour.
    engine::Vec3 startPos{0.0f};                    // Path start.
    engine::Vec3 endPos{0.0f};                      // Path end.

    void OnEnter() override;
    void OnUpdate(float time, float deltaTime) override;
};

// A stack of ever shorter prefixes of the content, blending top to low colour.
class PyramidBulletScript : public BulletClipBase {
public:
    engine::Vec2 pos{0.0f};                          // Where it stands.
    engine::Color topColor = engine::Color::white();  // First line.
    engine::Color lowColor = engine::Color::black();  // Last line.
    std::string content = "金字塔弹幕";               // The full line.

    void OnEnter() override;
    void OnExit() override;
};

// `count` copies of the content, blending top to low colour.
class RepeatBulletScript : public BulletClipBase {
public:
    engine::Vec2 pos{0.0f};                          // Where it stands.
    engine::Color topColor = engine::Color::white();  // First line.
    engine::Color lowColor = engine::Color::black();  // Last line.
    int count = 1;                                   // Lines.
    int width = 100;                                 // Text width; 100 when 0 or less.
    std::string content = "默认弹幕内容";            // The line.

    void OnEnter() override;
    void OnExit() override;
};

// Moves tiled lines on its own clock, past the end of their clips and cutscene.
class TiledBulletScriptManager : public engine::GameBehaviour {
public:
    struct BulletScript {
        engine::Ref<engine::Text> text;  // The line's text (a copy of the template).
        engine::Vec2 startPos{0.0f};     // Path start.
        engine::Vec2 endPos{0.0f};       // Path end.
        float duration = 0.0f;           // Seconds to cross.
        float elpasedTime = 0.0f;        // Seconds so far.
    };
    std::vector<BulletScript> bulletScripts;  // Lines on their way.

    void AddBulletScript(engine::Text* text, const engine::Vec2& startPos, const engine::Vec2& endPos,
                         float duration);
    void SetTextLocation(BulletScript& record);
    void Update() override;
};

// One more line across the screen, moved by the panel's manager.
class TiledBulletScript : public BulletClipBase {
public:
    float ratioOfScreenHeight = 0.5f;      // 0 bottom, 0.5 middle, 1 top.
    int width = 100;                       // Text width; 100 when 0 or less.
    std::string content = "默认弹幕内容";  // The line.
    engine::Color color = engine::Color::white();  // Text colour.
    engine::Vec2 startPos{0.0f};           // Path start.
    engine::Vec2 endPos{0.0f};             // Path end.
    engine::Ref<engine::GameObject> instance;  // The copy made at entry.

    void OnEnter() override;
};

// "<color=#RRGGBB>text</color>\n" for the pyramid and repeat stacks.
std::string BulletLine(const engine::Color& colour, const std::string& text);
std::string PyramidText(const std::string& content, const engine::Color& top, const engine::Color& low);
std::string RepeatText(const std::string& content, int count, const engine::Color& top, const engine::Color& low);
