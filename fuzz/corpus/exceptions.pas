var i, r: Integer; s: String;
function Hondo(n: Integer): Integer;
begin
  if n = 0 then raise Exception.Create('fondo ' + IntToStr(n));
  Result := Hondo(n - 1) + 1;
end;
begin
  for i := -2 to 2 do
    try
      r := r + 10 div i;
    except
      r := r + 100;
    end;
  try
    try
      s := IntToStr(Hondo(3));
    finally
      s := s + 'f';
    end;
  except
    s := s + 'e';
    try raise Exception.Create('dos') except end;
  end;
  try
    try IMPORTE := PREMIO + FALLA; except raise; end;
  except
    CANTIDAD := r;
  end;
  repeat try Inc(i); if i > 5 then break; finally s := s + '.'; end until False;
end;
