{ comment } (* other *) // line
var s: String;
begin
  s := 'it''s';
  IMPORTE := 10 div HIJOS + PREMIO + FALLA;
  BRUTO := 1;
end;
