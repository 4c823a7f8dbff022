-- Robot data: one row per robot type. MaxWeight in kg; Grip lists the grip kinds the type
-- allows, separated by commas; Order is the place in the type lists. Per axis (X travel,
-- Y lift): AccConst the acceleration time constant in s, MaxSpeed in m/min, Braking and
-- Roundoff in mm.
BEGIN;
CREATE TABLE "Robot Data" (
  "Type" TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
  "MaxWeight" INTEGER NOT NULL,
  "Grip" TEXT COLLATE NOCASE NOT NULL,
  "Order" INTEGER NOT NULL,
  "AccConstX" REAL NOT NULL,
  "AccConstY" REAL NOT NULL,
  "MaxSpeedX" REAL NOT NULL,
  "MaxSpeedY" REAL NOT NULL,
  "BrakingX" REAL NOT NULL,
  "BrakingY" REAL NOT NULL,
  "RoundoffX" REAL NOT NULL,
  "RoundoffY" REAL NOT NULL
);
INSERT INTO "Robot Data" VALUES ('LQ03W',    30, 'Magnetic',                                        1, 0.40, 0.35, 40, 16, 120,  60,  5, 3);
INSERT INTO "Robot Data" VALUES ('TQ52',     50, 'Unhook, Square',                                  2, 0.50, 0.40, 36, 15, 150,  80,  6, 4);
INSERT INTO "Robot Data" VALUES ('TQ52S',    50, 'Unhook, Square',                                  3, 0.45, 0.40, 45, 15, 170,  80,  6, 4);
INSERT INTO "Robot Data" VALUES ('LM20K',    80, 'Rotating (No release of basket)',                 4, 0.60, 0.50, 36, 14, 180,  90,  8, 5);
INSERT INTO "Robot Data" VALUES ('LM20KB',   80, 'Rotating with position (No release of basket)',   5, 0.60, 0.50, 36, 14, 180,  90,  8, 5);
INSERT INTO "Robot Data" VALUES ('LM20KBE',  80, 'Rotating with Unhook',                            6, 0.60, 0.50, 36, 14, 180,  90,  8, 5);
INSERT INTO "Robot Data" VALUES ('LM30CJ',  120, 'Unhook, Square',                                  7, 0.70, 0.55, 40, 13, 220, 100, 10, 6);
INSERT INTO "Robot Data" VALUES ('LM30K',   120, 'Rotating (No release of basket)',                 8, 0.70, 0.55, 40, 13, 220, 100, 10, 6);
INSERT INTO "Robot Data" VALUES ('LM30KB',  120, 'Rotating with position (No release of basket)',   9, 0.70, 0.55, 40, 13, 220, 100, 10, 6);
INSERT INTO "Robot Data" VALUES ('LM30KBE', 120, 'Rotating with Unhook',                           10, 0.70, 0.55, 40, 13, 220, 100, 10, 6);
INSERT INTO "Robot Data" VALUES ('LM30KQ',  150, 'Rotating Tong',                                  11, 0.75, 0.60, 40, 12, 240, 110, 10, 6);
INSERT INTO "Robot Data" VALUES ('LM50Q',   250, 'Tong',                                           12, 0.90, 0.70, 45, 12, 300, 130, 12, 8);
INSERT INTO "Robot Data" VALUES ('LM50V',   250, 'Stackmover',                                     13, 0.90, 0.70, 45, 12, 300, 130, 12, 8);
INSERT INTO "Robot Data" VALUES ('LM50W',   250, 'Magnetic',                                       14, 0.90, 0.70, 45, 12, 300, 130, 12, 8);
INSERT INTO "Robot Data" VALUES ('LM80Q',   400, 'Tong',                                           15, 1.10, 0.85, 50, 10, 380, 160, 15, 10);
INSERT INTO "Robot Data" VALUES ('LM80V',   400, 'Stackmover',                                     16, 1.10, 0.85, 50, 10, 380, 160, 15, 10);
INSERT INTO "Robot Data" VALUES ('LM80W',   400, 'Magnetic',                                       17, 1.10, 0.85, 50, 10, 380, 160, 15, 10);
COMMIT;
