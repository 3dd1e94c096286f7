-- The central preferences database as the application reads and writes it: schema "prefs" of
-- the database "ebz". A farm installs it once (as the owner of the schema, never a superuser
-- that every client uses); development and tests load it into a throw-away cluster.
--
-- Rights are the server's: every person connects as a role of their own (the client's database
-- user setting), and row-level security keyed on session_user lets only members of the group
-- role prefs_admin change definitions and write rows of all users ("!all"), studio and factory
-- defaults, mandates, pipeline variables and access templates; everybody else may define a
-- preference and writes only their own values, layouts, presets and level functions.

do $$
begin
  if not exists (select 1 from pg_roles where rolname = 'prefs_admin') then
    create role prefs_admin nologin;
  end if;
end
$$;

create schema prefs;
grant usage on schema prefs to public;
set search_path to prefs, public;

create table types (
  id serial primary key,
  name text not null unique
);

create table levels (
  id serial primary key,
  name text not null unique,
  level_order integer not null unique
);

create table preferences (
  id serial primary key,
  key text not null unique,
  description text not null default '',
  type integer not null references types (id),
  "availableInPreferences" integer not null default 1,
  pipeline integer not null default 0
);

create table preference_values (
  id serial primary key,
  preference integer not null references preferences (id) on delete cascade,
  level integer not null references levels (id),
  "user" text not null,
  version integer not null default 0,
  value text,
  mandate integer not null default 0 check (mandate in (0, 1)),
  comment text not null default ''
);
-- One current row per user and preference, whatever the case of the name.
create unique index preference_values_current on preference_values (preference, lower("user"))
  where version = 0;

create view v_all_preferences as
  select p.key, t.name as type, l.name as level, l.level_order, v.value, v."user", v.version,
         v.mandate, v.comment, p.pipeline
    from preference_values v
    join preferences p on p.id = v.preference
    join types t on t.id = p.type
    join levels l on l.id = v.level;

create table layouts (
  id serial primary key,
  name text not null,
  username text not null,
  geometry text not null,
  state text not null
);
create unique index layouts_name on layouts (lower(username), name);

create table tree_model_presets (
  id serial primary key,
  name text not null,
  username text not null,
  type text not null,
  state text not null
);

create table tree_model_level_functions (
  id serial primary key,
  name text not null,
  type text not null,
  username text not null,
  python text not null
);

create table access_templates (
  id serial primary key,
  name text not null,
  access integer not null
);

insert into levels (name, level_order) values
  ('Factory Defaults', 10), ('Studio Defaults', 20), ('User Defaults', 30);

insert into types (name) values
  ('text'), ('integer'), ('real'), ('boolean'), ('choice'), ('stringlist'), ('stringmap'),
  ('checklist'), ('table'), ('stringmapmap');

-- Whether the connected person administers the store. Its names are looked up in pg_catalog
-- alone: a caller's search path must not lend it a function of the caller's own.
create function is_prefs_admin() returns boolean language sql stable
  set search_path = pg_catalog, pg_temp as $$
  select pg_catalog.pg_has_role(session_user, 'prefs_admin', 'member')
$$;

grant select on all tables in schema prefs to public;
grant usage on all sequences in schema prefs to public;
grant insert, update, delete on preference_values, layouts, tree_model_presets,
  tree_model_level_functions to public;
-- Anyone may define a preference the application asks for; changing definitions is for
-- administrators, as are pipeline variables and access templates.
grant insert on preferences to public;
grant update, delete on preferences, access_templates to prefs_admin;
grant insert on access_templates to prefs_admin;

alter table preferences enable row level security;
create policy read_definitions on preferences for select using (true);
create policy define_preferences on preferences for insert with check (pipeline = 0);
create policy admin_definitions on preferences for all using (is_prefs_admin());

alter table preference_values enable row level security;
create policy read_values on preference_values for select using (true);
create policy admin_values on preference_values for all
  using (is_prefs_admin()) with check (is_prefs_admin());
-- A person's own rows: at the user level, not mandated, of a preference that is no pipeline
-- variable. The one clause serves rows read for a change and rows written, so a mandate an
-- administrator set, and a row at another level written for the person's name, stay theirs.
create policy own_values on preference_values for all
  using (lower("user") = lower(session_user::text) and mandate = 0
         and level = (select id from levels where name = 'User Defaults')
         and not exists (select 1 from preferences p
                          where p.id = preference_values.preference and p.pipeline <> 0));

-- Layouts, presets and level functions: everybody reads them, a person writes their own.
alter table layouts enable row level security;
create policy read_layouts on layouts for select using (true);
create policy write_layouts on layouts for all
  using (is_prefs_admin() or lower(username) = lower(session_user::text))
  with check (is_prefs_admin() or lower(username) = lower(session_user::text));

alter table tree_model_presets enable row level security;
create policy read_presets on tree_model_presets for select using (true);
create policy write_presets on tree_model_presets for all
  using (is_prefs_admin() or lower(username) = lower(session_user::text))
  with check (is_prefs_admin() or lower(username) = lower(session_user::text));

alter table tree_model_level_functions enable row level security;
create policy read_functions on tree_model_level_functions for select using (true);
create policy write_functions on tree_model_level_functions for all
  using (is_prefs_admin() or lower(username) = lower(session_user::text))
  with check (is_prefs_admin() or lower(username) = lower(session_user::text));

-- Access templates: everybody reads them, administrators alone write them, by row as by grant.
alter table access_templates enable row level security;
create policy read_templates on access_templates for select using (true);
create policy admin_templates on access_templates for all
  using (is_prefs_admin()) with check (is_prefs_admin());
