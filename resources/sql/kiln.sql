-- The part of the farm's own database the application reads directly: schema "kiln" of the
-- database "ebz", for development and tests. The supervisor writes it; clients only read.
create schema kiln;
grant usage on schema kiln to public;

create table kiln.subjob (
  jobid integer not null,
  id integer not null,
  address integer not null,
  status integer not null,
  primary key (jobid, id)
);
create index subjob_running on kiln.subjob (address, status);

grant select on all tables in schema kiln to public;
