begin
  if HIJOS > 0 then
    IMPORTE := BASICO * 0.05 * HIJOS
  else
    IMPORTE := BASICO * 0.02;
  if (HIJOS > 0) and (BASICO / HIJOS > 1) then CANTIDAD := 1;
  IMPORTE := Round(IMPORTE * 100) / 100;
end;
