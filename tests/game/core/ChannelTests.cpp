/*
 * Tests notification channels: handlers are registered on a channel, NotifyAction calls them in
 * order with a payload, and a shared registry lists channels so that they can be emptied together.
 * The receivers write to one journal, which makes order, repeats and omissions visible as a list
 * of strings. A notification runs over the handlers present when it began; changes made by a
 * handler go to a copy that serves the next one. Other tests pin down when a channel enters and
 * leaves the registry, when handler storage is reused, and what happens to receivers that are
 * destroyed.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/core/CallbacksHolder.h"
#include "game/core/EmptyVoidDelegate.h"
#include "game/core/GenericVoidDelegate.h"
#include "game/core/GlobalCallbacks.h"

using CallbackGenerics::CallbacksHolder;
using CallbackGenerics::EmptyVoidDelegate;
using CallbackGenerics::GenericVoidDelegate;
using CallbackGenerics::RemovableDelegate;
using IntChannel = GenericVoidDelegate<int>;

namespace {

// Every call is written to one shared journal as "<name>:<payload>", so order across receivers shows.
struct Journal {
    std::vector<std::string> calls;
};

// Holds plain pointers to the journal and channel, so both must outlive it. Some of its handlers
// change the channel that is calling them, which is how the tests provoke edits in the middle of a
// notification.
struct Receiver {
    Receiver(Journal* j, std::string n, IntChannel* ch) : journal(j), name(std::move(n)), channel(ch) {}

    Journal* journal;
    std::string name;
    IntChannel* channel;
    IntChannel::OnDelegatedAction late;  // registered from inside OnRegisterLate
    IntChannel::OnDelegatedAction victim;  // unregistered from inside OnUnregisterVictim

    void OnValue(int v) { journal->calls.push_back(name + ":" + std::to_string(v)); }
    void OnOther(int v) { journal->calls.push_back(name + "/other:" + std::to_string(v)); }
    void OnEmpty() { journal->calls.push_back(name); }
    void OnSelfRemove(int v) {
        OnValue(v);
        // Builds a new handler from the same receiver and member; removal works by equality, so
        // the original object need not be kept.
        channel->Unregister({this, &Receiver::OnSelfRemove});
    }
    void OnRegisterLate(int v) {
        OnValue(v);
        // Runs on each notification, so late is added again each time unless a test changes it.
        channel->Register(late);
    }
    void OnUnregisterVictim(int v) {
        OnValue(v);
        channel->Unregister(victim);
    }
    void OnThrow(int) { throw std::runtime_error("handler failed"); }
};

// Adds nothing of its own; it exists so that a handler can be named through a derived class while
// the member belongs to the base.
struct Derived : Receiver {
    using Receiver::Receiver;
};

// Counts entries instead of testing for presence, because the registry can hold the same channel
// more than once.
size_t RegistryCount(const RemovableDelegate* d) {
    size_t n = 0;
    for (auto* entry : CallbacksHolder::allDelegates()) n += entry == d;
    return n;
}

class ChannelTest : public ::testing::Test {
protected:
    // Clears the journal first, so the result holds the calls of this notification alone. A test
    // that expects an exception clears the journal by hand, since a throw would leave no return
    // value.
    std::vector<std::string> Notify(int v) {
        journal.calls.clear();
        channel.NotifyAction(v);
        return journal.calls;
    }

    engine::Engine engine;  // first in, last out: the channels below leave its registry
    Journal journal;
    IntChannel channel;
    Receiver a{&journal, "a", &channel};
    Receiver b{&journal, "b", &channel};
    Receiver c{&journal, "c", &channel};
    using Calls = std::vector<std::string>;
};

TEST_F(ChannelTest, HandlersRunInRegistrationOrderWithThePayload) {
    channel.Register({&b, &Receiver::OnValue});
    channel.Register({&a, &Receiver::OnValue});
    EXPECT_EQ(Notify(7), (Calls{"b:7", "a:7"}));
}

// Duplicates are kept as separate entries in the handler list, but the channel enters the registry
// only once, with its first handler, and leaves it with its last.
TEST_F(ChannelTest, SameHandlerTwiceRunsTwiceAndOneUnregisterRemovesOne) {
    channel.Register({&a, &Receiver::OnValue});
    channel.Register({&a, &Receiver::OnValue});
    EXPECT_EQ(Notify(1), (Calls{"a:1", "a:1"}));

    channel.Unregister({&a, &Receiver::OnValue});
    EXPECT_EQ(Notify(2), (Calls{"a:2"}));
    EXPECT_EQ(RegistryCount(&channel), 1u);

    channel.Unregister({&a, &Receiver::OnValue});
    EXPECT_TRUE(Notify(3).empty());
    EXPECT_EQ(RegistryCount(&channel), 0u);
}

// The list a, b, a becomes a, b. Removing the first match instead would leave b, a and change the
// order of calls.
TEST_F(ChannelTest, UnregisterRemovesTheLastEqualHandler) {
    channel.Register({&a, &Receiver::OnValue});
    channel.Register({&b, &Receiver::OnValue});
    channel.Register({&a, &Receiver::OnValue});
    channel.Unregister({&a, &Receiver::OnValue});
    EXPECT_EQ(Notify(0), (Calls{"a:0", "b:0"}));
}

// Equality takes both the receiver and the member. Naming an inherited member through Derived
// still yields a pointer to a member of Receiver, so the derived and base spellings must compare
// equal. Two empty handlers are equal as well, and an empty one converts to false.
TEST_F(ChannelTest, HandlersAreEqualOnlyForSameReceiverAndMember) {
    Derived d{&journal, "d", &channel};
    using H = IntChannel::OnDelegatedAction;
    EXPECT_EQ(H(&a, &Receiver::OnValue), H(&a, &Receiver::OnValue));
    EXPECT_NE(H(&a, &Receiver::OnValue), H(&b, &Receiver::OnValue));
    EXPECT_NE(H(&a, &Receiver::OnValue), H(&a, &Receiver::OnOther));
    // Registered through the derived pointer, removed through the base one.
    EXPECT_EQ(H(&d, &Derived::OnValue), H(static_cast<Receiver*>(&d), &Receiver::OnValue));
    EXPECT_EQ(H(), H());
    EXPECT_FALSE(H());
}

TEST_F(ChannelTest, UnknownHandlerChangesNothingAndLogsNothing) {
    engine::LogCapture log;
    channel.Register({&a, &Receiver::OnValue});
    channel.Unregister({&b, &Receiver::OnValue});
    channel.Unregister({&a, &Receiver::OnOther});
    EXPECT_EQ(Notify(4), (Calls{"a:4"}));
    EXPECT_EQ(RegistryCount(&channel), 1u);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ChannelTest, NotifyOnAnEmptyChannelDoesNothing) {
    EXPECT_TRUE(Notify(5).empty());
    EXPECT_TRUE(channel.empty());
}

// Removing an entry from the list being walked could shift b into the place just visited and skip
// it; b:1 in the first result shows that this does not happen.
TEST_F(ChannelTest, HandlerUnregisteringItselfIsNotCalledAgainAndLaterOnesStillRun) {
    channel.Register({&a, &Receiver::OnSelfRemove});
    channel.Register({&b, &Receiver::OnValue});
    EXPECT_EQ(Notify(1), (Calls{"a:1", "b:1"}));
    EXPECT_EQ(Notify(2), (Calls{"b:2"}));
}

TEST_F(ChannelTest, ChangesDuringANotificationTakeEffectFromTheNextOne) {
    a.late = {&c, &Receiver::OnValue};
    a.victim = {&b, &Receiver::OnValue};
    channel.Register({&a, &Receiver::OnRegisterLate});
    channel.Register({&a, &Receiver::OnUnregisterVictim});
    channel.Register({&b, &Receiver::OnValue});
    // c joins and b leaves during the first notification: b, not yet reached, still runs; c does not.
    EXPECT_EQ(Notify(1), (Calls{"a:1", "a:1", "b:1"}));
    // The second notification starts from the two a handlers and c. It registers c once more,
    // which would show only in a third call, and its attempt to remove b finds nothing.
    EXPECT_EQ(Notify(2), (Calls{"a:2", "a:2", "c:2"}));
}

// The exception passes through NotifyAction to the caller, so c is not reached, but the handler
// list keeps its three entries.
TEST_F(ChannelTest, AThrowingHandlerStopsTheNotificationOnly) {
    channel.Register({&a, &Receiver::OnValue});
    channel.Register({&b, &Receiver::OnThrow});
    channel.Register({&c, &Receiver::OnValue});
    journal.calls.clear();
    EXPECT_THROW(channel.NotifyAction(1), std::runtime_error);
    EXPECT_EQ(journal.calls, (Calls{"a:1"}));
    EXPECT_EQ(channel.handlers().size(), 3u);
}

// Outside a notification a change edits the list where it is, and an emptied list's storage
// serves the next handler: leaders registering and leaving in a match allocate nothing.
TEST_F(ChannelTest, ChangesOutsideANotificationKeepTheListsStorage) {
    channel.Register({&a, &Receiver::OnValue});
    channel.Register({&b, &Receiver::OnValue});
    channel.Register({&c, &Receiver::OnValue});
    // Taken after the three registrations, as growth may move the list. From here on an equal
    // address means that no new storage was allocated for it.
    const auto* storage = channel.handlers().data();
    channel.Unregister({&b, &Receiver::OnValue});
    EXPECT_EQ(channel.handlers().data(), storage);
    journal.calls.clear();
    channel.NotifyAction(1);
    EXPECT_EQ(journal.calls, (Calls{"a:1", "c:1"}));
    channel.Unregister({&a, &Receiver::OnValue});
    channel.Unregister({&c, &Receiver::OnValue});
    EXPECT_TRUE(channel.empty());
    EXPECT_EQ(RegistryCount(&channel), 0u);
    channel.Register({&c, &Receiver::OnValue});
    // The emptied list kept its buffer, so the new handler lands at the old address, while the
    // registry entry was dropped and made afresh.
    EXPECT_EQ(channel.handlers().data(), storage);
    EXPECT_EQ(RegistryCount(&channel), 1u);
    journal.calls.clear();
    channel.NotifyAction(2);
    EXPECT_EQ(journal.calls, (Calls{"c:2"}));
}

// Follows two buffers that swap roles. A change during a notification copies the handlers into the
// spare buffer, and the one being walked becomes the spare afterwards. The lists after the three
// notifications lie in second, first and second again.
TEST_F(ChannelTest, ReservedRoomServesRegistrationsAndChangesDuringNotifications) {
    // Four is the peak, not the final size: the late handler joins the three present before the
    // victim is removed.
    channel.Reserve(4);
    channel.Register({&a, &Receiver::OnRegisterLate});
    const auto* first = channel.handlers().data();
    channel.Register({&a, &Receiver::OnUnregisterVictim});
    channel.Register({&b, &Receiver::OnValue});
    EXPECT_EQ(channel.handlers().data(), first);
    channel.Reserve(4);  // room again for the copy a change during a notification makes
    a.late = {&c, &Receiver::OnValue};
    a.victim = {&b, &Receiver::OnValue};
    EXPECT_EQ(Notify(1), (Calls{"a:1", "a:1", "b:1"}));
    const auto* second = channel.handlers().data();
    EXPECT_NE(second, first);
    EXPECT_GE(channel.handlers().capacity(), 4u);
    // The next copy goes back into the storage the first notification held, now free.
    a.late = {&b, &Receiver::OnValue};
    a.victim = {&c, &Receiver::OnValue};
    EXPECT_EQ(Notify(2), (Calls{"a:2", "a:2", "c:2"}));
    EXPECT_EQ(channel.handlers().data(), first);
    // Late is still b, so b is registered a second time during this call, and that change is what
    // moves the list back to the second buffer.
    EXPECT_EQ(Notify(3), (Calls{"a:3", "a:3", "b:3"}));
    EXPECT_EQ(channel.handlers().data(), second);
    // An emptied channel's next handler still finds storage.
    channel.UnregisterAll();
    channel.Register({&c, &Receiver::OnValue});
    EXPECT_EQ(Notify(4), (Calls{"c:4"}));
}

TEST_F(ChannelTest, FreeFunctionHandlers) {
    // Static because a lambda that converts to a plain function pointer cannot capture a local. It
    // is reset below so that repeated runs in one process start from zero.
    static int total = 0;
    total = 0;
    void (*add)(int) = [](int v) { total += v; };
    channel.Register(add);
    channel.NotifyAction(3);
    channel.Unregister(add);
    channel.NotifyAction(4);
    EXPECT_EQ(total, 3);
}

TEST_F(ChannelTest, EmptyChannelHandlersAndOrder) {
    EmptyVoidDelegate empty;
    empty.Register({&a, &Receiver::OnEmpty});
    empty.Register({&b, &Receiver::OnEmpty});
    empty.NotifyAction();
    empty.Unregister({&a, &Receiver::OnEmpty});
    empty.NotifyAction();
    // The journal is not cleared between the two notifications, so this is a, b from the first and
    // b from the second.
    EXPECT_EQ(journal.calls, (Calls{"a", "b", "b"}));
}

// The registry order is that of each channel's first handler, not of construction: second
// registers first although channel was built earlier. The further handler on channel adds no
// entry.
TEST_F(ChannelTest, ChannelsEnterTheRegistryWhileTheyHaveHandlersInOrderOfEntry) {
    IntChannel second;
    second.Register({&a, &Receiver::OnValue});
    channel.Register({&a, &Receiver::OnValue});
    channel.Register({&b, &Receiver::OnValue});
    EXPECT_EQ(CallbacksHolder::allDelegates(), (std::vector<RemovableDelegate*>{&second, &channel}));
    second.Unregister({&a, &Receiver::OnValue});
    EXPECT_EQ(CallbacksHolder::allDelegates(), (std::vector<RemovableDelegate*>{&channel}));
}

// An absent handler is not stored, so the channel is still empty at the next registration and is
// entered again. The registry can therefore hold several entries for a channel that has no
// handlers.
TEST_F(ChannelTest, AbsentHandlerEntersTheRegistryEachTimeOnAnEmptyChannel) {
    channel.Register({});
    EXPECT_TRUE(channel.empty());
    EXPECT_EQ(RegistryCount(&channel), 1u);
    channel.Register({});
    EXPECT_EQ(RegistryCount(&channel), 2u);

    // The payload channel returns at once when empty, so its entries stay...
    channel.Unregister({});
    EXPECT_EQ(RegistryCount(&channel), 2u);

    // ...while the empty-payload channel still asks the registry to drop one.
    EmptyVoidDelegate empty;
    empty.Register({});
    empty.Unregister({});
    EXPECT_EQ(RegistryCount(&empty), 0u);

    CallbacksHolder::UnregisterAllDelegates();
    EXPECT_TRUE(CallbacksHolder::allDelegates().empty());
    // Clearing the registry must not leave the channel unusable: a real handler registered
    // afterwards is still called.
    channel.Register({&a, &Receiver::OnValue});
    EXPECT_EQ(Notify(1), (Calls{"a:1"}));
}

TEST_F(ChannelTest, ADestroyedChannelLeavesTheRegistry) {
    {
        IntChannel local;
        local.Register({&a, &Receiver::OnValue});
        local.Register({});
        // One entry, not two: the list already held a handler when the absent one was registered,
        // so the channel was not entered again.
        EXPECT_EQ(CallbacksHolder::allDelegates().size(), 1u);
    }
    EXPECT_TRUE(CallbacksHolder::allDelegates().empty());
}

TEST_F(ChannelTest, GlobalUnregisterAllEmptiesEveryChannelAndTheyStayUsable) {
    GlobalCallbacks::BattleStarted.Register({&a, &Receiver::OnEmpty});
    GlobalCallbacks::TimerEndedDlg.Register({&b, &Receiver::OnEmpty});
    // The unary plus turns the lambda into a plain function pointer, the form a free function
    // handler is built from.
    GlobalCallbacks::CurrentLevelProgressDlg.Register(+[](float) {});
    GlobalCallbacks::LevelFinishedDlg.Register(+[](bool) {});
    channel.Register({&c, &Receiver::OnValue});

    // Works through the registry, which is why the fixture's own channel, not one of the global
    // ones, is emptied too.
    GlobalCallbacks::UnregisterAll();
    EXPECT_TRUE(CallbacksHolder::allDelegates().empty());
    for (const RemovableDelegate* d :
         std::initializer_list<const RemovableDelegate*>{&GlobalCallbacks::BattleStarted, &GlobalCallbacks::TimerEndedDlg})
        EXPECT_EQ(RegistryCount(d), 0u);
    EXPECT_TRUE(GlobalCallbacks::BattleStarted.empty());
    EXPECT_TRUE(GlobalCallbacks::CurrentLevelProgressDlg.empty());
    EXPECT_TRUE(GlobalCallbacks::LevelFinishedDlg.empty());
    EXPECT_TRUE(channel.empty());

    GlobalCallbacks::BattleStarted.Register({&a, &Receiver::OnEmpty});
    GlobalCallbacks::BattleStarted.NotifyAction();
    EXPECT_EQ(journal.calls, (Calls{"a"}));
    EXPECT_EQ(RegistryCount(&GlobalCallbacks::BattleStarted), 1u);
}

// A component receiver destroyed without unregistering is skipped rather than called.
struct ListeningComponent : engine::Component {
    int calls = 0;
    engine::Ref<ListeningComponent> kept;
    void OnValue(int) { ++calls; }
    // Takes a Ref where the channel's payload is a raw pointer, so the handler has to convert the
    // argument when it calls.
    void OnKeep(engine::Ref<ListeningComponent> sender) { kept = sender; }
};

TEST_F(ChannelTest, DestroyedComponentReceiverIsSkipped) {
    auto* obj = engine::SceneObject::Create("listener");
    auto* listener = obj->AddComponent<ListeningComponent>();
    channel.Register({listener, &ListeningComponent::OnValue});
    channel.Register({&a, &Receiver::OnValue});
    channel.NotifyAction(1);
    EXPECT_EQ(listener->calls, 1);

    // Nothing unregisters the listener, so the channel itself has to notice that the receiver is
    // gone. The handler after it must still run.
    engine::DestroyImmediate(obj);
    EXPECT_EQ(Notify(2), (Calls{"a:2"}));
}

TEST_F(ChannelTest, PointerPayloadReachesARefParameter) {
    auto* listener = engine::SceneObject::Create("listener")->AddComponent<ListeningComponent>();
    GenericVoidDelegate<ListeningComponent*> pointers;
    pointers.Register({listener, &ListeningComponent::OnKeep});
    pointers.NotifyAction(listener);
    EXPECT_EQ(listener->kept.get(), listener);
}

}  // namespace
