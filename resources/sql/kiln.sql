-- The part of the farm's own database the application reads directly: schema "kiln" of the
-- database "ebz", for development and tests. The supervisor writes it; clients only read, but
-- for the farm's database check script, whose role kiln_admin may mend what it finds.
create schema kiln;
grant usage on schema kiln to public;

do $$
begin
  if not exists (select 1 from pg_roles where rolname = 'kiln_admin') then
    create role kiln_admin nologin;
  end if;
end
$$;

-- Times are farm times: whole seconds since 2000-01-01 05:00 UTC.
create table kiln.job (
  id integer primary key,
  status integer not null,
  lastupdate integer not null
);

-- A job's agenda items; subid is the instance that ran the item last (-1: none yet).
create table kiln.work (
  jobid integer not null,
  id integer not null,
  subid integer not null,
  status integer not null,
  primary key (jobid, id)
);

-- A job's instances; address is the 32-bit address value of the worker that runs the instance,
-- read as signed.
create table kiln.subjob (
  jobid integer not null,
  id integer not null,
  address integer not null,
  status integer not null,
  primary key (jobid, id)
);
create index subjob_running on kiln.subjob (address, status);

-- The farm's workers.
create table kiln.host (
  name text primary key,
  address integer not null,
  macaddress text not null
);

-- Global resources held by a job's instance on a worker.
create table kiln.resource (
  name text not null,
  jobid integer not null,
  address integer not null,
  count integer not null default 1
);

grant select on all tables in schema kiln to public;
grant update, delete on all tables in schema kiln to kiln_admin;
