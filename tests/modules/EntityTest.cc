// The dependency registry: who is told, and how often, when an entity dies.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "modules/Entity.hh"

namespace
{
struct Recorder : Entity::User
{
  std::vector<Recorder*>* log = nullptr;
  Entity* watched = nullptr;
  Recorder* removeOnNotice = nullptr;
  bool removeSelf = false;

  void
  entityDying(Entity*) override
  {
    log->push_back(this);
    if (removeOnNotice != nullptr)
      watched->removeUser(removeOnNotice);
    if (removeSelf)
      watched->removeUser(this);
  }
};
}

TEST(EntityTest, EveryUserIsToldOnceWhateverItDoesMeanwhile)
{
  std::vector<Recorder*> log;
  Entity entity;
  Recorder users[3];
  for (Recorder& r : users)
    {
      r.log = &log;
      r.watched = &entity;
      entity.addUser(&r);
      entity.addUser(&r);  // a second registration counts once
    }
  users[1].removeSelf = true;
  entity.notifyUsers();
  EXPECT_EQ(log.size(), 3u);
  for (Recorder& r : users)
    EXPECT_EQ(std::count(log.begin(), log.end(), &r), 1);
  EXPECT_FALSE(entity.hasUsers());
}

TEST(EntityTest, AUserRemovedBeforeItsTurnIsNotTold)
{
  std::vector<Recorder*> log;
  Entity entity;
  Recorder users[2];
  for (Recorder& r : users)
    {
      r.log = &log;
      r.watched = &entity;
      entity.addUser(&r);
    }
  // Users are told in address order: the first removes the second.
  users[0].removeOnNotice = &users[1];
  entity.notifyUsers();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], &users[0]);
}
