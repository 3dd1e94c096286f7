-- The security database: users, teams, roles and the privileges a role grants on the
-- application at a privilege level. Built into resources/data/securityLib.sqlite at build time.
create table privilege_levels (
  id integer primary key,
  name text(128) not null,
  power integer not null default 0
);
create table privileges (
  id integer primary key autoincrement,
  key text(128) not null,
  name text(64),
  description text(256)
);
create table roles (
  id integer primary key autoincrement,
  name varchar(100)
);
create table teams (
  id integer primary key,
  name text not null,
  type integer references team_types (id),
  power integer not null default 0
);
create table trackables (
  id integer primary key autoincrement,
  name text(128) not null
);
create table users (
  id integer primary key autoincrement,
  username varchar(100)
);
create table role_privileges (
  role integer not null references roles (id) on delete cascade,
  trackable integer not null references trackables (id) on delete cascade,
  privilege integer not null references privileges (id) on delete cascade,
  privilege_level integer not null references privilege_levels (id) on delete cascade,
  unique (role, trackable, privilege)
);
create table user_to_team_to_role (
  user integer not null references users (id) on delete cascade,
  team integer not null default 0 references teams (id) on delete cascade,
  role integer not null references roles (id) on delete cascade,
  unique (user, role, team)
);

create view v_roles as select * from roles where name != 'no_user';
create view v_user_roles as
  select u.username as username, r.name as role, t.name as team
    from user_to_team_to_role m
    join users u on u.id = m.user
    join roles r on r.id = m.role
    join teams t on t.id = m.team;
create view v_role_privileges as
  select tr.name as trackable, p.key as privilege, r.name as role, l.name as privilege_level
    from role_privileges rp
    join trackables tr on tr.id = rp.trackable
    join privileges p on p.id = rp.privilege
    join roles r on r.id = rp.role
    join privilege_levels l on l.id = rp.privilege_level;
-- Memberships by descending team power, then one row per trackable, user and privilege: SQLite
-- keeps the first row of each group in this order.
create view v_all_privileges as
  select username, role, team, trackable, privilege, privilege_level from (
    select u.username as username, r.name as role, t.name as team, tr.name as trackable,
           p.key as privilege, l.name as privilege_level
      from teams t
      join user_to_team_to_role m on m.team = t.id
      join users u on u.id = m.user
      join roles r on r.id = m.role
      join role_privileges rp on rp.role = r.id
      join trackables tr on tr.id = rp.trackable
      join privileges p on p.id = rp.privilege
      join privilege_levels l on l.id = rp.privilege_level
     order by t.power desc)
  group by trackable, username, privilege;

insert into privilege_levels (id, name, power) values
  (1, 'Basic', 1), (2, 'Advanced', 10), (3, 'Admin', 100);
insert into roles (id, name) values
  (1, 'admin'), (2, 'artist'), (3, 'wrangler'), (4, 'user'), (5, 'no_user');
insert into trackables (id, name) values (1, 'KilnUI');
insert into teams (id, name, type, power) values
  (0, 'global', null, 9999), (1, 'lighting', null, 1), (2, 'compositing', null, 1);
insert into privileges (id, key, name, description) values
  (1, 'KILN_ADMIN', 'Kiln Admin', null),
  (2, 'KILN_SUDO_ADMIN', 'Kiln sudo Admin', null),
  (3, 'KILN_IMPERSONATE_USER', 'Impersonate User', null),
  (4, 'KILN_LOCK_HOST', 'Lock Host', null),
  (5, 'KILN_SUBMIT_JOB', 'Submit Job', null),
  (6, 'KILN_SUBMIT_CALLBACK', 'Submit Callback', null),
  (7, 'KILN_SUBMIT_GLOBAL_CALLBACK', 'Submit Global Callback', null),
  (8, 'KILN_KILL_JOB', 'Kill Job', null),
  (9, 'KILN_REMOVE_JOB', 'Remove Job', null),
  (10, 'KILN_MODIFY_JOB', 'Modify Job', null),
  (11, 'KILN_PREEMPT_JOB', 'Preempt Job', null),
  (13, 'KILN_BLOCK_JOB', 'Block Job', null),
  (14, 'KILN_UNBLOCK_JOB', 'Unblock Job', null),
  (15, 'KILN_INTERRUPT_JOB', 'Interrupt Job', null),
  (16, 'KILN_COMPLETE_JOB', 'Complete Job', 'Internal supervisor use only'),
  (17, 'KILN_SUSPEND_JOB', 'Suspend Job', null),
  (18, 'KILN_RESUME_JOB', 'Resume Job', null),
  (19, 'KILN_RETRY_JOB', 'Retry Job', null),
  (20, 'KILN_REQUEUE_JOB', 'Requeue Job', null),
  (21, 'KILN_MIGRATE_JOB', 'Migrate Job', null),
  (22, 'KILN_SHOVE_JOB', 'Shove Job', null),
  (23, 'KILN_FAIL_JOB', 'Fail Job', null),
  (24, 'KILN_RETIRE_JOB', 'Retire Job', null),
  (25, 'KILN_BLOCK_WORKER', 'Block Worker', null),
  (27, 'KILNUI_VIEW_JOB_LIST', 'KilnUI View Job List', null),
  (28, 'KILNUI_VIEW_WORKER_LIST', 'KilnUI View Worker List', null);
insert into role_privileges (role, trackable, privilege, privilege_level) values
  (1, 1, 1, 3), (2, 1, 5, 3), (2, 1, 27, 3), (3, 1, 28, 3);
insert into users (id, username) values (1, 'artist'), (2, 'wrangler'), (3, 'admin');
insert into user_to_team_to_role (user, team, role) values (1, 1, 2), (2, 0, 3), (3, 0, 1);
