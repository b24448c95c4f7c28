#pragma once

#include <functional>

#include <QWidget>

#include "scenes/character_creator_state.h"

class AudioStore;
class CharacterCreatorPanel;
class CharacterCreatorTopBar;
class CharacterCreatorView;
class QLabel;
struct SavedCharacter;

// The buddy creator: the creator view filling the page, the top bar with the voice bar over it, the tab panels at
// the bottom. It plays the creator music while open. Done saves the buddy, writes and shows its simulated hatch
// training, links it to a chat thread of its own and leaves: back to the page below, or, when there is none, to a
// new world page made by the given factory. The world and the chat depend on this library, so the world page and the
// thread link come injected (src/main.cpp).
class CharacterCreatorPage : public QWidget {
    Q_OBJECT

public:
    using WorldPageFactory = std::function<QWidget*()>;
    // Creates or refreshes the saved buddy's chat thread; throws (StorageError) when it cannot be written.
    using ThreadLink = std::function<void(const SavedCharacter&)>;

    CharacterCreatorPage(WorldPageFactory worldPage, ThreadLink linkThread, QWidget* parent = nullptr);
    CharacterCreatorPage(WorldPageFactory worldPage, ThreadLink linkThread, AudioStore& audio,
                         QWidget* parent = nullptr);
    ~CharacterCreatorPage() override;

    const CharacterCreatorState& state() const { return m_state; }
    CharacterCreatorView& view() const { return *m_view; }

signals:
    // After every rebuild from the state.
    void stateChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateLook(const std::function<void(CharacterLook&)>& change);
    void selectVoiceBubble(int bubble);
    void done();
    void linkAndLeave(const SavedCharacter& saved);
    void leave();
    void failSave(const QString& error);
    void rebuild();
    void placeLayers();

    WorldPageFactory m_worldPage;
    ThreadLink m_linkThread;
    AudioStore& m_audio;
    CharacterCreatorState m_state;
    bool m_opened = false;

    CharacterCreatorView* m_view;
    CharacterCreatorTopBar* m_topBar;
    CharacterCreatorPanel* m_panel;
    QLabel* m_warming;
};
