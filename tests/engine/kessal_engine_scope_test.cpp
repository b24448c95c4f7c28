/*
 * Checks that widgets below an engine scope find the engine of their nearest scope, that a change
 * is signalled only for another engine object, and that releasing the primary viewport finishes at
 * once when there is nothing to release. The lookup tests build a small widget tree, ask the
 * static functions from a label deep inside it and compare the returned pointers with the engines
 * they made. The handles are arbitrary, because what counts here is which object comes back.
 */
#include "engine/ui/kessal_engine_scope.h"

#include <memory>
#include <stdexcept>

#include <QLabel>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "engine/kessal_engine.h"
#include "engine/kessal_library.h"
#include "engine/kessal_primary_viewport.h"

namespace {

// Engines over a library without exports: the scope never calls the engine.
std::shared_ptr<KessalEngine> engineAt(std::uint64_t handle) {
    // Built on the first call and shared by the engines made here; its resolver answers null for
    // each name.
    static const auto library =
        std::make_shared<const KessalLibrary>([](const char*) -> KessalSymbol { return nullptr; }, "no-exports");
    return KessalEngine::fromHandle(library, handle);
}

// A panel with a label, for widgets some levels below a scope.
QWidget* panelWith(QLabel*& label) {
    auto* panel = new QWidget;
    label = new QLabel(QStringLiteral("fps"), panel);
    // A layout constructed with a widget installs itself there, which is why layout() finds it on
    // the next line.
    new QVBoxLayout(panel);
    panel->layout()->addWidget(label);
    return panel;
}

TEST(KessalEngineScopeTest, OfAndReadFindTheNearestScopeOrNone) {
    const auto world = engineAt(1);
    QLabel* label = nullptr;
    KessalEngineScope scope(world, panelWith(label));
    EXPECT_EQ(KessalEngineScope::of(label), world);
    EXPECT_EQ(KessalEngineScope::read(label), world);
    EXPECT_EQ(KessalEngineScope::nearest(label), &scope);
    EXPECT_EQ(KessalEngineScope::of(&scope), world);

    QLabel outside;
    // Without a scope above the widget, of() throws, while read() and nearest() answer null.
    EXPECT_THROW(KessalEngineScope::of(&outside), std::logic_error);
    EXPECT_EQ(KessalEngineScope::read(&outside), nullptr);
    EXPECT_EQ(KessalEngineScope::nearest(&outside), nullptr);
}

TEST(KessalEngineScopeTest, AnInnerScopeHidesTheOuterOne) {
    const auto world = engineAt(1);
    const auto scene = engineAt(2);
    QLabel* inner = nullptr;
    QLabel* outer = nullptr;
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(panelWith(outer));
    layout->addWidget(new KessalEngineScope(scene, panelWith(inner)));
    // The root wraps the finished page, so the label in the inner scope has two scopes above it
    // and the other label has one.
    KessalEngineScope root(world, page);

    EXPECT_EQ(KessalEngineScope::of(inner), scene);
    EXPECT_EQ(KessalEngineScope::of(outer), world);
}

TEST(KessalEngineScopeTest, DependantsHearOnlyOfAnotherEngineObject) {
    const auto world = engineAt(1);
    QLabel* label = nullptr;
    KessalEngineScope scope(world, panelWith(label));
    QSignalSpy changed(KessalEngineScope::nearest(label), &KessalEngineScope::engineChanged);

    scope.setEngine(world);
    // Setting the engine object already held emits nothing.
    EXPECT_EQ(changed.count(), 0);
    scope.setEngine(engineAt(1));  // the same handle, but another object
    EXPECT_EQ(changed.count(), 1);
    const auto next = engineAt(3);
    scope.setEngine(next);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(KessalEngineScope::of(label), next);
}

TEST(KessalEngineScopeTest, TheChildFillsTheScope) {
    QLabel* label = nullptr;
    KessalEngineScope scope(engineAt(1), panelWith(label));
    scope.resize(320, 200);
    // The child gets its place when layouts are applied, which Qt does at the latest when the
    // widget is shown.
    scope.show();
    EXPECT_EQ(scope.child()->geometry(), scope.rect());
}

TEST(KessalEngineScopeTest, ReleasingAnEmptyPrimaryViewportIsDoneAtOnce) {
    kessal_primary_viewport::set(nullptr);
    EXPECT_TRUE(KessalEngineScope::releasePrimaryViewportGpu().isFinished());

    // An engine without a handle is not released either (its library has no exports to call).
    const auto given = engineAt(0);
    kessal_primary_viewport::set(given);
    EXPECT_TRUE(KessalEngineScope::releasePrimaryViewportGpu().isFinished());
    // The primary viewport outlives this test, so the engine set above is taken out again.
    kessal_primary_viewport::clearIf(given.get());
}

}  // namespace
