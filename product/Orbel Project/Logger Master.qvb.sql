-- The master logging database: the operators, and the empty tables that every project
-- database is copied from. Dates and durations are OLE automation dates (REAL days since
-- 1899-12-30); Yes/No fields hold -1 and 0; texts compare without case.
-- The database password and the operators' passwords are kept only as salted PBKDF2-SHA256
-- verifiers. Shipped: the database password is the documented default, and one ordinary
-- operator "Operator1" with a demo password (see the README, "Data files").
BEGIN;
CREATE TABLE "PasswordVerifier" ("Verifier" TEXT NOT NULL);
INSERT INTO "PasswordVerifier" VALUES ('pbkdf2-sha256$60000$38eda9961822230e9bfe0d813d5ae5ba$c988f36cfc20f5cc5020c9262d75f3627298acc99742648c1d09b33aad590455');

CREATE TABLE "Session" (
  "Counter" INTEGER PRIMARY KEY AUTOINCREMENT,
  "Operator" TEXT COLLATE NOCASE,
  "Start" REAL,
  "End" REAL,
  "Mode" INTEGER,
  "OperatorClosing" TEXT COLLATE NOCASE,
  "StepStop" TEXT COLLATE NOCASE,
  "Baskets" INTEGER,
  "Log" TEXT COLLATE NOCASE DEFAULT '0' CHECK (length("Log") <= 255)
);

CREATE TABLE "Baskets" (
  "Counter" INTEGER PRIMARY KEY AUTOINCREMENT,
  "SessionID" INTEGER,
  "Name" TEXT COLLATE NOCASE,
  "Description" TEXT COLLATE NOCASE,
  "Simulation" INTEGER,
  "Result" TEXT COLLATE NOCASE,
  "Created" REAL,
  "Code" INTEGER,
  "BarCodes" TEXT COLLATE NOCASE DEFAULT '0',
  "Barcode" TEXT COLLATE NOCASE,
  "Entered" REAL,
  "Exited" REAL NOT NULL DEFAULT 0,
  "SimFactor" REAL NOT NULL DEFAULT 1,
  "Difference" REAL NOT NULL DEFAULT 0,
  "TimeInLine" REAL,
  "Remark" INTEGER
);
CREATE INDEX "Baskets.SessionID" ON "Baskets" ("SessionID");

CREATE TABLE "Alarms" (
  "Counter" INTEGER PRIMARY KEY AUTOINCREMENT,
  "SessionID" INTEGER,
  "Time" REAL,
  "Resetted" INTEGER,
  "ResTime" REAL,
  "Acknowledged" INTEGER,
  "AckTime" REAL,
  "ObjectID" INTEGER,
  "Name" TEXT COLLATE NOCASE,
  "Description" TEXT COLLATE NOCASE,
  "Type" INTEGER
);
CREATE INDEX "Alarms.SessionID" ON "Alarms" ("SessionID");
CREATE INDEX "Alarms.Time" ON "Alarms" ("Time");

CREATE TABLE "BasketAlarms" (
  "BasketID" INTEGER,
  "AlarmID" INTEGER
);
CREATE INDEX "BasketAlarms.BasketID" ON "BasketAlarms" ("BasketID");

CREATE TABLE "Visits" (
  "BasketsID" INTEGER NOT NULL,
  "Counter" INTEGER NOT NULL,
  "Name" TEXT COLLATE NOCASE,
  "Description" TEXT COLLATE NOCASE,
  "Entered" REAL,
  "Residence" REAL,
  "Post" INTEGER,
  "PostIndex" INTEGER DEFAULT 0,
  "ExtLiftPrg" TEXT COLLATE NOCASE DEFAULT '' CHECK (length("ExtLiftPrg") <= 2),
  PRIMARY KEY ("BasketsID", "Counter")
);
CREATE INDEX "Visits.PostIndex" ON "Visits" ("PostIndex");

CREATE TABLE "Visit Values" (
  "BasketID" INTEGER,
  "VisitID" INTEGER,
  "InstrumentID" INTEGER,
  "Manual" INTEGER DEFAULT 0,
  "LatestUpdate" REAL DEFAULT 0,
  "Average" REAL,
  "Min" REAL,
  "Max" REAL,
  "Values" TEXT COLLATE NOCASE
);
CREATE INDEX "Visit Values.BasketID" ON "Visit Values" ("BasketID", "VisitID");

CREATE TABLE "Visit Exposures" (
  "BasketsID" INTEGER,
  "VisitID" INTEGER,
  "AccessoryID" INTEGER,
  "Total" REAL,
  "Values" TEXT COLLATE NOCASE
);
CREATE INDEX "Visit Exposures.BasketsID" ON "Visit Exposures" ("BasketsID", "VisitID");

CREATE TABLE "Values" (
  "SessionID" INTEGER,
  "InstrumentID" INTEGER,
  "Manual" INTEGER DEFAULT 0,
  "InstrumentNumber" TEXT COLLATE NOCASE CHECK (length("InstrumentNumber") <= 12),
  "Value" REAL,
  "Time" REAL
);
CREATE INDEX "Values.SessionID" ON "Values" ("SessionID");
CREATE INDEX "Values.InstrumentID" ON "Values" ("InstrumentID", "Time");

CREATE TABLE "Interventions" (
  "Counter" INTEGER PRIMARY KEY AUTOINCREMENT,
  "SessionID" INTEGER,
  "Operator" TEXT COLLATE NOCASE,
  "Comment" TEXT COLLATE NOCASE,
  "Created" REAL,
  "Name" TEXT COLLATE NOCASE,
  "Typ" INTEGER,
  "ix" INTEGER
);
CREATE INDEX "Interventions.ix" ON "Interventions" ("ix");

CREATE TABLE "Maintenances" (
  "ix" INTEGER,
  "Baskets" INTEGER,
  "Operation" REAL,
  "Reset" INTEGER,
  "Hour" REAL
);
CREATE INDEX "Maintenances.ix" ON "Maintenances" ("ix");

CREATE TABLE "Objects" (
  "ix" INTEGER,
  "pix" INTEGER,
  "Name" TEXT COLLATE NOCASE,
  "BasketCount" INTEGER,
  "Operation" REAL,
  "Removed" INTEGER
);
CREATE INDEX "Objects.ix" ON "Objects" ("ix");

CREATE TABLE "Operators" (
  "Operator" TEXT COLLATE NOCASE NOT NULL,
  "Password" TEXT NOT NULL
);
CREATE INDEX "Operators.Operator" ON "Operators" ("Operator");
INSERT INTO "Operators" VALUES ('Operator1', 'pbkdf2-sha256$60000$631b0c5517ccb7c5de74bdeb64498c27$1fde5a5c0115221375f8c3b04007a2d4cfd32c7a877ce5ea0043d21f6ad43d91');
COMMIT;
