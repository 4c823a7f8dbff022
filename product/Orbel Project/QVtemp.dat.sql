-- Copy source of the master logging database: the program makes "Logger Master.qvb"
-- from this file when the master is missing. Same schema and rows as the master.
.bail on
.read "Logger Master.qvb.sql"
